// The results window consists of these parts, in this order:
//
// - Constants and helpers: the window's first size, how many members' facts
//   are looked up or contents compared together (as zwirnel-report does),
//   how often arriving facts are shown, the sort choices, the rows of
//   controls, the rules of "Auswählen" and the dialogs that ask for a folder
//   or an export file.
// - Building the controls: the constructor wires the two background pieces
//   (facts and contents, each with its taker and its end) and builds the
//   filter, sort, button and action rows and the "Auswählen" menu.
// - Choosing and the trash: choosing by a rule or below a folder, moving the
//   chosen members to the trash (the first of a whole group stays unless
//   every member is moved), members moved from the log, undo, and showing a
//   member in the file manager.
// - Place and a search's groups: the window's place on show and hide, a
//   search that runs or ends, filtering and sorting the groups, and the
//   summary line, told to a screen reader when it changes.
// - Facts in the background: a run of members at a time looked up as
//   `--json` looks them up (FactsLookup); the rows in view and the summary
//   follow at most every kFactsShownEvery.
// - Comparing contents: the selected groups or all shown, in runs of members
//   on threads where a comparison waits for the file system, and the
//   progress in bytes.
// - Activation and export: Enter or a double click selects the member's
//   line in the log; "Exportieren" writes the groups shown.

#include "results_window.h"

#include <sys/stat.h>

#include <QAccessible>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <memory>

#include "compare/groups_compared.h"
#include "facts/batch_looks.h"
#include "facts/facts_lookup.h"
#include "platform/text/german_format.h"
#include "platform/widgets/error_display.h"
#include "platform/widgets/file_manager.h"
#include "platform/widgets/qt_text.h"
#include "results_export.h"
#include "results_trash.h"
#include "settings/window_placement.h"

namespace zwirnel {

TResultsWindow* ResultsWindow = nullptr;

namespace {

constexpr int kDefaultWidth = 760;
constexpr int kDefaultHeight = 480;
// How many members' facts are looked up, or contents compared, together,
// as zwirnel-report does; a larger group goes whole.
constexpr size_t kMembersTogether = 2048;
// As many threads as zwirnel-report uses, by default, once its walk is done.
constexpr size_t kLookers = 16;
// Why this value: docs/decisions.md, "The results window's facts: every 250 ms".
constexpr auto kFactsShownEvery = std::chrono::milliseconds(250);

// A choice of "Sortieren nach:", and the way it sorts first.
struct SortChoice {
  const char* caption;
  ResultSort by;
  bool descending;
};
constexpr std::array<SortChoice, 8> kSortChoices{{
    {"Fundreihenfolge", ResultSort::kFound, false},
    {"Name", ResultSort::kName, false},
    {"Anzahl", ResultSort::kCount, true},
    {"Gr\u00F6\u00DFe", ResultSort::kSize, true},
    {"Platz der Kopien", ResultSort::kCopies, true},
    {"Ordner", ResultSort::kFolder, false},
    {"Ge\u00E4ndert", ResultSort::kChanged, true},
    {"Inhalt", ResultSort::kContent, false},
}};

// The sort a column's header stands for.
constexpr std::array<ResultSort, kResultColumns> kColumnSorts{ResultSort::kName, ResultSort::kFolder, ResultSort::kSize,
                                                              ResultSort::kChanged, ResultSort::kContent};

int ChoiceOf(ResultSort by) {
  const auto choice =
      std::find_if(kSortChoices.begin(), kSortChoices.end(), [by](const SortChoice& one) { return one.by == by; });
  return static_cast<int>(choice - kSortChoices.begin());
}

QLabel* Buddy(const char* caption, QWidget* control) {
  auto* label = new QLabel(QString::fromUtf8(caption));
  label->setBuddy(control);
  return label;
}

// A row of controls, side by side, without a margin of its own.
QHBoxLayout* RowLayout(QWidget* row) {
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  return layout;
}

// Whether a window of this size fits on one of the screens.
bool FitsAScreen(QSize size) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  return std::any_of(screens.begin(), screens.end(), [size](const QScreen* screen) {
    return size.width() <= screen->availableGeometry().width() && size.height() <= screen->availableGeometry().height();
  });
}

// A rule of "Auswählen" and its caption.
struct ChooseChoice {
  const char* caption;
  SelectionRule rule;
};
constexpr std::array<ChooseChoice, 6> kChooseChoices{{
    {"Alle au\u00DFer der &ersten", SelectionRule::kAllButFirst},
    {"Alle au\u00DFer der &neuesten", SelectionRule::kAllButNewest},
    {"Alle au\u00DFer der \u00E4&ltesten", SelectionRule::kAllButOldest},
    {"Alle au\u00DFer der &gr\u00F6\u00DFten", SelectionRule::kAllButLargest},
    {"Auswahl &umkehren", SelectionRule::kInvert},
    {"&Keine", SelectionRule::kNone},
}};

std::optional<std::string> FolderFromDialog(QWidget* parent) {
  bool given = false;
  const QString folder =
      QInputDialog::getText(parent, QString::fromUtf8("Ausw\u00E4hlen"),
                            QString::fromUtf8("Alle Dateien unterhalb des Ordners:"), QLineEdit::Normal, {}, &given);
  if (!given || folder.isEmpty()) return std::nullopt;
  return ToBytes(folder);
}

// The member a group keeps when every member of it still there is chosen:
// its first in the order shown; none while one is not chosen.
std::optional<size_t> KeptOfWholeGroup(const ShownResults& results, uint32_t group) {
  const size_t first = results.groups->FirstMember(group);
  const size_t end = first + results.groups->GroupSize(group);
  bool anyChosen = false;
  for (size_t member = first; member < end && !anyChosen; ++member) anyChosen = results.selection.Chosen(member);
  if (!anyChosen) return std::nullopt;
  std::optional<size_t> kept;
  for (const uint32_t number : results.MembersOf(group)) {
    const size_t member = first + number;
    if (!results.details->Facts(member)) continue;
    if (!results.selection.Chosen(member)) return std::nullopt;
    if (!kept) kept = member;
  }
  return kept;
}

std::optional<FileStamp> StampAt(const std::string& path) {
  struct stat facts {};
  if (lstat(path.c_str(), &facts) != 0) return std::nullopt;
  return StampOf(facts);
}

std::optional<std::string> ExportFileFromDialog(QWidget* parent) {
  QFileDialog dialog(parent, QString::fromUtf8("Exportieren"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilters({"JSON Lines (*.json *.jsonl)", "CSV (*.csv)", QString::fromUtf8("Protokollzeilen (*)")});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return ToBytes(dialog.selectedFiles().front());
}

}  // namespace

TResultsWindow::TResultsWindow()
    : TForm("Ergebnisse", 240, 160),
      lookups_(
          this, [this](FactsPiece& piece) { TakeFacts(piece); },
          [this](bool) {
            Table->viewport()->update();
            if (results_.order.by != ResultSort::kFound) ApplyFilterAndOrder();
            ShowSummary();
          }),
      comparisons_(
          this, [this](ContentPiece& piece) { TakeContents(piece); },
          [this](bool stopped) { ComparisonEnded(stopped); }) {
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  SetCaption("Ergebnisse");
  BuildControls();
  resize(kDefaultWidth, kDefaultHeight);
  ChooseExportFile = [this] { return ExportFileFromDialog(this); };
  ChooseFolder = [this] { return FolderFromDialog(this); };
  OnShow = [this] { FormShow(); };
  OnHide = [this] { FormHide(); };
  ShowSummary();
}

void TResultsWindow::BuildControls() {
  auto* layout = new QVBoxLayout(Client());
  Summary = new QLabel;
  Summary->setObjectName("Summary");
  Summary->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  layout->addWidget(Summary);
  layout->addWidget(BuildFilterRow());
  layout->addWidget(BuildSortRow());
  Table = new QTreeView;
  Table->setObjectName("Table");
  Table->setAccessibleName("Gruppen");
  Table->setModel(&model_);
  Table->setUniformRowHeights(true);
  Table->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  Table->header()->setSectionsClickable(true);
  Table->header()->setSortIndicatorShown(true);
  Table->header()->setSortIndicator(-1, Qt::AscendingOrder);
  Table->header()->resizeSection(0, 220);
  Table->header()->resizeSection(1, 240);
  QObject::connect(Table->header(), &QHeaderView::sectionClicked, [this](int section) {
    const ResultSort by = kColumnSorts[static_cast<size_t>(section)];
    const bool descending = results_.order.by == by ? !results_.order.descending
                                                    : kSortChoices[static_cast<size_t>(ChoiceOf(by))].descending;
    Guarded([&] { SortByColumn(static_cast<ResultColumn>(section), descending); });
  });
  QObject::connect(&model_, &QAbstractItemModel::dataChanged, [this] { Guarded([this] { ShowSummary(); }); });
  QObject::connect(Table, &QAbstractItemView::activated,
                   [this](const QModelIndex& index) { Guarded([&] { ActivateRow(index); }); });
  layout->addWidget(Buddy("Gr&uppen:", Table));
  layout->addWidget(Table, 1);
  layout->addWidget(BuildActionRow());
  layout->addWidget(BuildButtonRow());
  auto* exportKeys = new QShortcut(QKeySequence::Save, this);
  QObject::connect(exportKeys, &QShortcut::activated, [this] { Guarded([this] { ExportShown(); }); });
  auto* deleteKey = new QShortcut(QKeySequence::Delete, Table, nullptr, nullptr, Qt::WidgetShortcut);
  QObject::connect(deleteKey, &QShortcut::activated, [this] { Guarded([this] { MoveChosenToTrash(); }); });
  auto* undoKeys = new QShortcut(QKeySequence::Undo, this);
  QObject::connect(undoKeys, &QShortcut::activated, [this] { Guarded([this] { UndoLastMove(); }); });
}

QWidget* TResultsWindow::BuildFilterRow() {
  auto* row = new QWidget;
  QHBoxLayout* layout = RowLayout(row);
  Filter = new QLineEdit;
  Filter->setObjectName("Filter");
  FolderFilter = new QLineEdit;
  FolderFilter->setObjectName("FolderFilter");
  LeastSize = new QSpinBox;
  LeastSize->setObjectName("LeastSize");
  LeastSize->setRange(0, std::numeric_limits<int>::max());
  LeastSize->setSuffix(" kB");
  ContentFilter = new QComboBox;
  ContentFilter->setObjectName("ContentFilter");
  ContentFilter->addItems({"alle Gruppen", "nur gleicher Inhalt", "nur verschiedener Inhalt"});
  layout->addWidget(Buddy("&Filter:", Filter));
  layout->addWidget(Filter, 2);
  layout->addWidget(Buddy("&Ordner:", FolderFilter));
  layout->addWidget(FolderFilter, 2);
  layout->addWidget(Buddy("&Mindestgr\u00F6\u00DFe:", LeastSize));
  layout->addWidget(LeastSize);
  layout->addWidget(Buddy("&Inhalt:", ContentFilter));
  layout->addWidget(ContentFilter);
  const auto filterChanged = [this] {
    Guarded([this] {
      filter_.SetName(ToBytes(Filter->text()));
      filter_.SetFolder(ToBytes(FolderFilter->text()));
      filter_.leastSize = int64_t{LeastSize->value()} * 1000;
      filter_.content = static_cast<ResultFilter::Content>(ContentFilter->currentIndex());
      ApplyFilterAndOrder();
    });
  };
  QObject::connect(Filter, &QLineEdit::textChanged, filterChanged);
  QObject::connect(FolderFilter, &QLineEdit::textChanged, filterChanged);
  QObject::connect(LeastSize, &QSpinBox::valueChanged, filterChanged);
  QObject::connect(ContentFilter, &QComboBox::currentIndexChanged, filterChanged);
  return row;
}

QWidget* TResultsWindow::BuildSortRow() {
  auto* row = new QWidget;
  QHBoxLayout* layout = RowLayout(row);
  SortBy = new QComboBox;
  SortBy->setObjectName("SortBy");
  for (const SortChoice& choice : kSortChoices) SortBy->addItem(QString::fromUtf8(choice.caption));
  Descending = new QCheckBox(QString::fromUtf8("&Absteigend"));
  Descending->setObjectName("Descending");
  layout->addWidget(Buddy("&Sortieren nach:", SortBy));
  layout->addWidget(SortBy);
  layout->addWidget(Descending);
  layout->addStretch(1);
  // A choice sorts the way it sorts first.
  QObject::connect(SortBy, &QComboBox::currentIndexChanged, [this](int choice) {
    const QSignalBlocker quiet(Descending);
    Descending->setChecked(kSortChoices[static_cast<size_t>(choice)].descending);
    Guarded([this] { SortChosen(); });
  });
  QObject::connect(Descending, &QCheckBox::toggled, [this] { Guarded([this] { SortChosen(); }); });
  return row;
}

QWidget* TResultsWindow::BuildButtonRow() {
  auto* row = new QWidget;
  QHBoxLayout* layout = RowLayout(row);
  Compare = new QPushButton(QString::fromUtf8("Inhalte &vergleichen"));
  Compare->setObjectName("Compare");
  StopCompare = new QPushButton(QString::fromUtf8("Vergleich a&nhalten"));
  StopCompare->setObjectName("StopCompare");
  StopCompare->setEnabled(false);
  Progress = new QProgressBar;
  Progress->setObjectName("Progress");
  Progress->setAccessibleName("Fortschritt des Vergleichs");
  ProgressText = new QLabel;
  ProgressText->setObjectName("ProgressText");
  Export = new QPushButton(QString::fromUtf8("&Exportieren\u2026"));
  Export->setObjectName("Export");
  for (QPushButton* button : {Compare, StopCompare, Export}) button->setAutoDefault(true);
  layout->addWidget(Compare);
  layout->addWidget(StopCompare);
  layout->addWidget(Progress, 1);
  layout->addWidget(ProgressText, 1);
  layout->addWidget(Export);
  QObject::connect(Compare, &QPushButton::clicked, [this] { Guarded([this] { CompareChosen(); }); });
  QObject::connect(StopCompare, &QPushButton::clicked, [this] { comparisons_.Stop(); });
  QObject::connect(Export, &QPushButton::clicked, [this] { Guarded([this] { ExportShown(); }); });
  return row;
}

QWidget* TResultsWindow::BuildActionRow() {
  auto* row = new QWidget;
  QHBoxLayout* layout = RowLayout(row);
  Choose = new QPushButton(QString::fromUtf8("Aus&w\u00E4hlen"));
  Choose->setObjectName("Choose");
  Choose->setMenu(BuildChooseMenu());
  MoveToTrash = new QPushButton(QString::fromUtf8("In den &Papierkorb verschieben\u2026"));
  MoveToTrash->setObjectName("MoveToTrash");
  Undo = new QPushButton(QString::fromUtf8("&R\u00FCckg\u00E4ngig"));
  Undo->setObjectName("Undo");
  ShowInFolder = new QPushButton(QString::fromUtf8("Im &Dateimanager zeigen"));
  ShowInFolder->setObjectName("ShowInFolder");
  for (QPushButton* button : {Choose, MoveToTrash, Undo, ShowInFolder}) {
    button->setAutoDefault(true);
    layout->addWidget(button);
  }
  layout->addStretch(1);
  QObject::connect(MoveToTrash, &QPushButton::clicked, [this] { Guarded([this] { MoveChosenToTrash(); }); });
  QObject::connect(Undo, &QPushButton::clicked, [this] { Guarded([this] { UndoLastMove(); }); });
  QObject::connect(ShowInFolder, &QPushButton::clicked, [this] { Guarded([this] { ShowFocusedInFileManager(); }); });
  return row;
}

QMenu* TResultsWindow::BuildChooseMenu() {
  ChooseMenu = new QMenu(this);
  ChooseMenu->setObjectName("ChooseMenu");
  for (const ChooseChoice& choice : kChooseChoices) {
    QObject::connect(ChooseMenu->addAction(QString::fromUtf8(choice.caption)), &QAction::triggered,
                     [this, rule = choice.rule] { Guarded([&] { ChooseBy(rule); }); });
  }
  QObject::connect(ChooseMenu->addAction(QString::fromUtf8("Alle unterhalb eines &Ordners\u2026")), &QAction::triggered,
                   [this] { Guarded([this] { ChooseBelowFolder(); }); });
  return ChooseMenu;
}

void TResultsWindow::ChooseBy(SelectionRule rule) {
  results_.selection.Apply(rule, *results_.groups, *results_.details, results_.shown);
  Table->viewport()->update();
  ShowSummary();
}

void TResultsWindow::ChooseBelowFolder() {
  const std::optional<std::string> folder = ChooseFolder();
  if (!folder) return;
  results_.selection.ChooseBelow(*folder, *results_.groups, *results_.details, results_.shown);
  Table->viewport()->update();
  ShowSummary();
}

// The chosen members that can be moved, as the window learnt them; where
// every member of a group still there is among them, the first of the group
// in the order shown stays unless the user moves every member.
void TResultsWindow::MoveChosenToTrash() {
  std::vector<size_t> members = results_.selection.Members();
  if (members.empty()) return;
  std::vector<size_t> kept;
  for (size_t group = 0; group < results_.groups->GroupCount(); ++group) {
    const std::optional<size_t> keeps = KeptOfWholeGroup(results_, static_cast<uint32_t>(group));
    if (keeps) kept.push_back(*keeps);
  }
  const TrashAnswer answer =
      AskToTrash(this, {members.size(), results_.selection.Bytes(*results_.details), kept.size()});
  if (answer == TrashAnswer::kCancel) return;
  if (answer == TrashAnswer::kMove) {
    // The members kept are no longer chosen: the choice shows what stays.
    for (const size_t member : kept) results_.selection.Set(*results_.details, member, false);
    std::erase_if(members, [this](size_t member) { return !results_.selection.Chosen(member); });
  }
  const std::vector<KnownFile> files = FilesToMove(members);
  const std::vector<MoveResult> results = Trash().Move(files);
  for (size_t at = 0; at < results.size(); ++at) {
    const MoveResult::Outcome outcome = results[at].outcome;
    if (outcome != MoveResult::Outcome::kMoved && outcome != MoveResult::Outcome::kGone) continue;
    ShowGone(members[at]);
    if (outcome == MoveResult::Outcome::kMoved) moved_[results[at].path] = members[at];
  }
  ShowTrashChange();
  TellMoved(this, results);
}

void TResultsWindow::MemberMovedElsewhere(size_t group, uint32_t member) {
  if (group >= results_.groups->GroupCount() || member >= results_.groups->GroupSize(group)) return;
  const size_t index = results_.groups->FirstMember(group) + member;
  ShowGone(index);
  const std::string path = results_.groups->Path(index);
  if (Trash().Holds(path)) moved_[path] = index;
  ShowTrashChange();
}

void TResultsWindow::ShowGone(size_t member) {
  results_.details->SetFacts(member, std::nullopt);
  results_.selection.Set(*results_.details, member, false);
  stamps_[member].reset();
}

// A group whose copies went to the trash may no longer pass the content
// filter, and one put back may pass it again.
void TResultsWindow::ShowTrashChange() {
  if (filter_.content != ResultFilter::Content::kAny) return ApplyFilterAndOrder();
  Table->viewport()->update();
  ShowSummary();
}

// The files of the members, with the stamps learnt of them; a member whose
// entry could not be looked at is left out.
std::vector<KnownFile> TResultsWindow::FilesToMove(std::vector<size_t>& members) {
  std::erase_if(members, [this](size_t member) { return !stamps_[member]; });
  std::vector<KnownFile> files;
  files.reserve(members.size());
  for (const size_t member : members) files.push_back({results_.groups->Path(member), *stamps_[member]});
  return files;
}

// Puts the last batch back, the log's or the window's; the members put back
// are looked at anew.
void TResultsWindow::UndoLastMove() {
  if (!Trash().CanUndo()) {
    QMessageBox::information(this, QString::fromStdString(ApplicationTitle()),
                             QString::fromUtf8("Es gibt nichts r\u00FCckg\u00E4ngig zu machen."));
    return;
  }
  const std::vector<RestoreResult> results = Trash().UndoLast();
  for (const RestoreResult& result : results) {
    const auto place = moved_.find(result.path);
    if (result.outcome != RestoreResult::Outcome::kRestored || place == moved_.end()) continue;
    results_.details->SetFacts(place->second, FactsOf(result.path));
    stamps_[place->second] = StampAt(result.path);
    moved_.erase(place);
  }
  ShowTrashChange();
  TellRestored(this, results);
}

void TResultsWindow::ShowFocusedInFileManager() {
  const QModelIndex focused = Table->currentIndex();
  if (!focused.isValid()) return;
  const ResultsTableModel::Place place = model_.PlaceOf(focused);
  if (!place.member) return;
  ShowInFileManager(results_.groups->Path(results_.groups->FirstMember(place.group) + *place.member));
}

// The window comes back where it was left, in its size, unless no screen
// holds that size: then in its first size.
void TResultsWindow::FormShow() {
  RestoreWindowPos(*this);
  const QSize stored(LoadWindowEdge(Name(), "Width", width()), LoadWindowEdge(Name(), "Height", height()));
  resize(stored.width() > 0 && stored.height() > 0 && FitsAScreen(stored) ? stored
                                                                          : QSize(kDefaultWidth, kDefaultHeight));
}

void TResultsWindow::FormHide() {
  SaveWindowPos(*this);
  SaveWindowSize(Name(), width(), height());
}

ResultsWhileSearching::~ResultsWhileSearching() {
  Guarded([this] { window_.SearchEnded(record_.TakeReport()); });
}

void TResultsWindow::SearchRuns() {
  searchRuns_ = true;
  ShowSummary();
}

void TResultsWindow::SearchEnded(const std::optional<ResultGroupsRecorder::Report>& report) {
  lookups_.Stop();
  comparisons_.Stop();
  searchRuns_ = false;
  searched_ = true;
  whole_ = !report || report->whole;
  results_.groups = report ? report->groups : std::make_shared<ResultGroups>();
  results_.details = std::make_unique<ResultDetails>(results_.groups->MemberCount());
  results_.selection = ResultSelection(results_.groups->MemberCount());
  stamps_.assign(results_.groups->MemberCount(), std::nullopt);
  moved_.clear();
  ApplyFilterAndOrder();
  LookUpFacts();
}

void TResultsWindow::ApplyFilterAndOrder() {
  results_.shown = ShownGroups(*results_.groups, *results_.details, filter_, results_.order);
  results_.OrderChanged();
  model_.Reset();
  ShowSummary();
}

void TResultsWindow::SortByColumn(ResultColumn column, bool descending) {
  results_.order = {kColumnSorts[static_cast<size_t>(column)], descending};
  const QSignalBlocker quietChoice(SortBy);
  const QSignalBlocker quietWay(Descending);
  SortBy->setCurrentIndex(ChoiceOf(results_.order.by));
  Descending->setChecked(descending);
  Table->header()->setSortIndicator(static_cast<int>(column), descending ? Qt::DescendingOrder : Qt::AscendingOrder);
  ApplyFilterAndOrder();
}

void TResultsWindow::SortChosen() {
  results_.order = {kSortChoices[static_cast<size_t>(SortBy->currentIndex())].by, Descending->isChecked()};
  const auto column = std::find(kColumnSorts.begin(), kColumnSorts.end(), results_.order.by);
  Table->header()->setSortIndicator(column == kColumnSorts.end() ? -1 : static_cast<int>(column - kColumnSorts.begin()),
                                    results_.order.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
  ApplyFilterAndOrder();
}

// The summary is one line, and a screen reader is told when it changes.
void TResultsWindow::ShowSummary() {
  std::string text;
  if (searchRuns_) text = "Eine Suche l\u00E4uft. ";
  if (!searched_) {
    text += "Noch nichts gefunden: hier erscheinen die Gruppen der letzten Suche.";
  } else {
    const ResultTotals shown = TotalsOf(*results_.groups, *results_.details, results_.shown);
    const bool filtered = shown.groups != results_.groups->GroupCount();
    const ResultTotals all = filtered ? TotalsOf(*results_.groups, *results_.details,
                                                 ShownGroups(*results_.groups, *results_.details, {}, {}))
                                      : shown;
    text += ResultSummary(shown, all, filtered) + ", " +
            ChosenSummary(results_.selection.Members().size(), results_.selection.Bytes(*results_.details)) + ".";
    if (lookups_.Running()) text += " Gr\u00F6\u00DFen werden ermittelt.";
    if (!whole_) text += " Die Suche wurde abgebrochen: nicht alle Verzeichnisse durchsucht.";
  }
  const QString shownText = QString::fromStdString(text);
  if (Summary->text() == shownText) return;
  Summary->setText(shownText);
  QAccessibleEvent changed(Summary, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&changed);
}

// The members' facts are looked up a run of members at a time, from the
// report's first on, as zwirnel-report --json looks them up.
void TResultsWindow::LookUpFacts() {
  const std::shared_ptr<const ResultGroups> groups = results_.groups;
  const size_t members = groups->MemberCount();
  auto lookup = std::make_shared<FactsLookup>(kLookers);
  lookups_.Start((members + kMembersTogether - 1) / kMembersTogether,
                 [groups, lookup, members](size_t step, const std::stop_token&) {
                   FactsPiece piece{step * kMembersTogether, {}, {}};
                   std::vector<std::string> paths;
                   for (size_t member = piece.firstMember;
                        member < std::min(members, piece.firstMember + kMembersTogether); ++member) {
                     paths.push_back(groups->Path(member));
                   }
                   FactsLookup::Entries entries;
                   piece.facts = lookup->Of(paths, {}, &entries);
                   for (const std::optional<struct stat>& entry : entries) {
                     piece.stamps.push_back(entry ? std::optional(StampOf(*entry)) : std::nullopt);
                   }
                   return piece;
                 });
  ShowSummary();
}

// The rows in view and the summary follow the facts that arrive a few
// times a second, not at every run of them: counting a million members
// takes a while.
void TResultsWindow::TakeFacts(FactsPiece& piece) {
  const TrashSession& trash = Trash();
  for (size_t at = 0; at < piece.facts.size(); ++at) {
    const size_t member = piece.firstMember + at;
    // A member moved while the piece was on its way keeps showing as gone.
    if (trash.HoldsAny() && trash.Holds(results_.groups->Path(member))) continue;
    results_.details->SetFacts(member, piece.facts[at]);
    stamps_[member] = piece.stamps[at];
  }
  if (std::chrono::steady_clock::now() - factsShown_ < kFactsShownEvery) return;
  Table->viewport()->update();
  ShowSummary();
  factsShown_ = std::chrono::steady_clock::now();
}

// The selected groups, or where none is selected every group shown.
void TResultsWindow::CompareChosen() {
  std::vector<uint32_t> groups;
  for (const QModelIndex& row : Table->selectionModel()->selectedRows()) groups.push_back(model_.PlaceOf(row).group);
  std::sort(groups.begin(), groups.end());
  groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
  if (groups.empty()) groups = results_.shown;
  StartComparing(groups);
}

void TResultsWindow::CompareGroup(size_t group) {
  if (group >= results_.groups->GroupCount()) return;
  const QModelIndex row = model_.IndexOfGroup(static_cast<uint32_t>(group));
  if (row.isValid()) {
    Table->setCurrentIndex(row);
    Table->scrollTo(row);
  }
  StartComparing({static_cast<uint32_t>(group)});
}

// Groups are compared a run of up to 2048 members at a time, several at
// once where a comparison waits for the file system, as zwirnel-report -c
// compares them.
void TResultsWindow::StartComparing(const std::vector<uint32_t>& groups) {
  std::vector<std::vector<uint32_t>> runs;
  size_t members = kMembersTogether;
  bytesToCompare_ = 0;
  bytesCompared_ = 0;
  for (const uint32_t group : groups) {
    if (members + results_.groups->GroupSize(group) > kMembersTogether) {
      runs.emplace_back();
      members = 0;
    }
    runs.back().push_back(group);
    members += results_.groups->GroupSize(group);
    bytesToCompare_ += results_.details->GroupBytes(*results_.groups, group);
  }
  Progress->setRange(0, static_cast<int>(groups.size()));
  Progress->setValue(0);
  Compare->setEnabled(false);
  StopCompare->setEnabled(true);
  const std::shared_ptr<const ResultGroups> shared = results_.groups;
  auto looks = std::make_shared<BatchLooks>(kLookers);
  const size_t steps = runs.size();
  comparisons_.Start(steps, [shared, looks, runs = std::move(runs)](size_t step, const std::stop_token& stop) {
    ContentPiece piece{runs[step], {}, 0};
    std::vector<std::string> paths;
    std::vector<size_t> sizes;
    for (const uint32_t group : piece.groups) {
      const size_t first = shared->FirstMember(group);
      for (size_t member = first; member < first + shared->GroupSize(group); ++member) {
        paths.push_back(shared->Path(member));
      }
      sizes.push_back(shared->GroupSize(group));
    }
    const std::vector<GroupClasses> compared =
        CompareGroups(*looks, paths, sizes, [&stop] { return stop.stop_requested(); });
    // A group whose comparison failed counts as unreadable.
    for (size_t group = 0; group < compared.size(); ++group) {
      piece.classes.push_back(compared[group].failure ? std::vector<std::optional<uint32_t>>(sizes[group])
                                                      : compared[group].classes);
    }
    return piece;
  });
  ShowProgress();
}

void TResultsWindow::TakeContents(ContentPiece& piece) {
  for (size_t at = 0; at < piece.groups.size(); ++at) {
    const size_t first = results_.groups->FirstMember(piece.groups[at]);
    for (size_t number = 0; number < piece.classes[at].size(); ++number) {
      results_.details->SetContent(first + number, piece.classes[at][number]);
    }
    bytesCompared_ += results_.details->GroupBytes(*results_.groups, piece.groups[at]);
  }
  Progress->setValue(Progress->value() + static_cast<int>(piece.groups.size()));
  Table->viewport()->update();
  ShowProgress();
}

void TResultsWindow::ComparisonEnded(bool stopped) {
  Compare->setEnabled(true);
  StopCompare->setEnabled(false);
  ShowProgress(stopped ? " (angehalten)" : "");
  if (filter_.content != ResultFilter::Content::kAny || results_.order.by == ResultSort::kContent) {
    ApplyFilterAndOrder();
  }
}

// The bytes compared so far of those to compare, as far as their sizes are
// known.
void TResultsWindow::ShowProgress(const std::string& state) {
  ProgressText->setText(QString::fromStdString(GermanSize(bytesCompared_) + " von " + GermanSize(bytesToCompare_) +
                                               " verglichen" + state));
}

// Enter, or a double click, on a member selects its line in the log.
void TResultsWindow::ActivateRow(const QModelIndex& index) {
  const ResultsTableModel::Place place = model_.PlaceOf(index);
  if (place.member && OnShowInLog) OnShowInLog(place.group, *place.member);
}

void TResultsWindow::ExportShown() {
  const std::optional<std::string> fileName = ChooseExportFile();
  if (!fileName) return;
  try {
    const ExportedGroups exported{*results_.groups, *results_.details, results_.shown, results_.order};
    WriteExport(*fileName, ExportText(exported, ExportFormatOf(*fileName)));
  } catch (const ExportFailed& failure) {
    QMessageBox::warning(this, QString::fromUtf8("Exportieren"), QString::fromStdString(failure.what()));
  }
}

}  // namespace zwirnel
