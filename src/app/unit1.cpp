#include "unit1.h"

#include <sys/stat.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMimeData>
#include <QShortcut>
#include <stdexcept>
#include <utility>

#include "about/ueber_fm.h"
#include "log_trash.h"
#include "platform/files/file_facts.h"
#include "platform/files/file_system.h"
#include "platform/text/german_format.h"
#include "platform/widgets/busy_windows.h"
#include "platform/widgets/error_display.h"
#include "platform/widgets/file_manager.h"
#include "platform/widgets/long_text_window.h"
#include "platform/widgets/open_address.h"
#include "platform/widgets/widget_accessibility.h"
#include "product/maker.h"
#include "results_window.h"
#include "search/huge_page_allocator.h"
#include "search/search_run.h"
#include "settings/file_locations.h"
#include "settings/source_list.h"
#include "settings/window_placement.h"
#include "sources/unit2.h"

namespace zwirnel {

TForm1* Form1 = nullptr;

namespace {

constexpr int kClientWidth = 418;
constexpr int kClientHeight = 319;

// The log's lines at start-up; start-up appends the version to line 4.
const std::vector<std::string> kBanner{
    "", "  Zwirnelsuche", "   --- Suche Dateien mit gleichem Dateinamen",
    "", "   Zwirnel V",   std::string("   ") + maker::kCopyright,
    "",
};

// The user closed the main window while a search ran: the search ends
// without a report, and so does the program.
class WindowClosing : public std::runtime_error {
 public:
  WindowClosing() : std::runtime_error("Fenster geschlossen") {}
};

QAction* AddCommand(QMenu* menu, const char* caption, std::function<void()> handler) {
  QAction* action = menu->addAction(QString::fromUtf8(caption));
  QObject::connect(action, &QAction::triggered, [handler = std::move(handler)] { Guarded(handler); });
  return action;
}

}  // namespace

TForm1::TForm1() : TForm("Form1", 192, 114) {
  SetClientSize(kClientWidth, kClientHeight);
  BuildMenu();

  Memo1 = new TMemo(Client());
  Memo1->setGeometry(8, 8, 401, 289);
  Memo1->SetLines(kBanner);
  Memo1->setAccessibleName("Protokoll");
  Memo1->OnContextMenu = [this](QMenu& menu, int line) { Memo1ContextMenu(menu, line); };
  Memo1->OnToolTip = [this](int line) { return Memo1ToolTip(line); };
  logFind_ = std::make_unique<LogFind>(Memo1);
  reports_ = std::make_unique<LogReports>(*Memo1);
  trash_ = std::make_unique<LogTrash>(this);
  // A line whose file the run moved to the trash is struck through; its
  // text stays what the search wrote.
  trash_->OnChanged = [this] { Memo1->RepaintMarks(); };
  Memo1->OnStruckThrough = [this](int line) {
    if (!trash_->HoldsAny()) return false;
    const std::optional<std::string> path = PathOfLine(line);
    return path && trash_->Holds(*path);
  };
  AddShortcut(QKeySequence::Find, [this] { logFind_->Open(); });
  AddShortcut(Qt::Key_F3, [this] { logFind_->Step(false); });
  AddShortcut(Qt::SHIFT | Qt::Key_F3, [this] { logFind_->Step(true); });

  StatusBar1 = new TStatusBar(Client(), {230, 80, 80, 40});
  StatusBar1->SetPanelNames({"", "Verzeichnisse", "Dateien", std::nullopt});
  StatusBar1->setGeometry(0, kClientHeight - TStatusBar::kHeight, kClientWidth, TStatusBar::kHeight);
  StatusBar1->SetPanelText(3, " /");

  OnShow = [this] { FormShow(); };
  OnHide = [this] { FormHide(); };
}

// Each caption carries an access key (Alt+D opens "Datei"); F10 opens the
// first menu, as in the desktops' own programs.
void TForm1::BuildMenu() {
  MainMenu1 = AddMenuBar();
  QMenu* datei = MainMenu1->addMenu(QString::fromUtf8("&Datei"));
  Datei1 = datei->menuAction();
  Beenden1 = AddCommand(datei, "&Beenden", [this] { Beenden1Click(); });
  QMenu* zwirnel = MainMenu1->addMenu(QString::fromUtf8("&Zwirnel"));
  Zwirnel1 = zwirnel->menuAction();
  Quellen1 = AddCommand(zwirnel, "&Datenquellen", [this] { Quellen1Click(); });
  Suchen1 = AddCommand(zwirnel, "&Suchen", [this] { Suchen1Click(); });
  Ergebnisse1 = AddCommand(zwirnel, "&Ergebnisse", [this] { Ergebnisse1Click(); });
  AddShortcut(Qt::CTRL | Qt::Key_E, [this] { Ergebnisse1Click(); });
  QMenu* help = MainMenu1->addMenu(QString::fromUtf8("&?"));
  NameMenu(help, "Hilfe");
  N1 = help->menuAction();
  ber1 = AddCommand(help, "\u00FC&ber", [this] { ber1Click(); });
  AddShortcut(Qt::Key_F10, [this] { MainMenu1->setActiveAction(Datei1); });
}

void TForm1::AddShortcut(const QKeySequence& keys, std::function<void()> handler) {
  auto* shortcut = new QShortcut(keys, this);
  QObject::connect(shortcut, &QShortcut::activated, [handler = std::move(handler)] { Guarded(handler); });
}

TForm1::~TForm1() = default;

void TForm1::Beenden1Click() { close(); }

void TForm1::Quellen1Click() {
  Form2->Laden();
  if (Form2->ShowModal() == TModalResult::mrOk) Form2->Speichern();
}

// The window takes no input while the search runs, but Escape stops it, and
// closing the window stops it and then closes the window, ending the
// program as it ends otherwise.
void TForm1::Suchen1Click() {
  logFind_->Forget();
  const ResultsWhileSearching results(*ResultsWindow, resultsRecord_);
  bool closing = false;
  {
    const BusyWindows busy;
    try {
      ScanRules rules;
      rules.listings = listings_;
      rules.groups = groupsKept_;
      rules.stopsWithoutWaiting = true;
      RunSearch(
          *this, Counters, [] { return LoadSourceList(SourceListFileName()); }, rules);
    } catch (const WindowClosing&) {
      closing = true;
    }
  }
  ReturnFreedMemory();
  if (closing) close();
}

// Raises what the user asked for during a search, once the window has
// answered the window system.
void TForm1::StopSearchIfAsked() {
  if (BusyWindows::TakeCloseRequest() == this) throw WindowClosing();
  if (BusyWindows::TakeStopRequest()) throw SearchStopped();
}

void TForm1::Ergebnisse1Click() {
  ResultsWindow->OnShowInLog = [this](size_t group, uint32_t member) { ShowInLog(group, member); };
  ResultsWindow->show();
  ResultsWindow->raise();
  ResultsWindow->activateWindow();
}

// Selects the member's line in the log, and brings the log to the front.
void TForm1::ShowInLog(size_t group, uint32_t member) {
  const std::optional<int> line = reports_->LineInLastReport(group, member);
  if (!line) return;
  Memo1->SelectAndShow({*line, 0}, {*line, static_cast<int>(QString::fromStdString(Memo1->Line(*line)).size())});
  activateWindow();
  Memo1->setFocus();
}

void TForm1::ber1Click() { FMueber->ShowModal(); }

void TForm1::FormShow() { RestoreWindowPos(*this); }

void TForm1::FormHide() { SaveWindowPos(*this); }

void TForm1::AppendLog(std::string_view line) { reports_->Add(line); }

std::optional<std::string> TForm1::PathOfLine(int line) const {
  const std::string text = Memo1->Line(line);
  const size_t digits = text.find_first_not_of("0123456789");
  if (digits == 0 || digits == std::string::npos || text.compare(digits, 2, ": ") != 0) return std::nullopt;
  const std::string* exact = reports_->ExactPath(line);
  return exact != nullptr ? *exact : text.substr(digits + 2);
}

// The file's size and time of change head the menu as a line that does
// nothing, so that they reach the keyboard and screen readers too.
void TForm1::Memo1ContextMenu(QMenu& menu, int line) {
  const std::optional<std::string> path = PathOfLine(line);
  if (!path || !path->starts_with('/')) return;
  QAction* first = menu.actions().value(0);
  QAction* facts = new QAction(Memo1ToolTip(line).replace('\n', ", "), &menu);
  facts->setEnabled(false);
  menu.insertAction(first, facts);
  menu.insertSeparator(first);
  menu.addSeparator();
  // Run as the menu bar's commands are, so that nothing escapes into the
  // event loop: a failure is shown in the error box.
  AddCommand(&menu, "Enthaltenden &Ordner \u00F6ffnen", [folder = ExtractFilePath(*path)] { OpenFolder(folder); });
  AddCommand(&menu, "Im &Dateimanager zeigen", [path] { ShowInFileManager(*path); });
  AddCommand(&menu, "&Pfad kopieren", [path] {
    auto* mime = new QMimeData;
    mime->setData("text/plain", QByteArray::fromStdString(*path));
    QGuiApplication::clipboard()->setMimeData(mime);
  });
  const std::optional<ReportGroup> group = reports_->GroupOfLine(line);
  if (!group) return;
  QAction* compare = AddCommand(&menu, "&Inhalt vergleichen", [this, group = *group] { CompareContent(group); });
  const bool inLast = reports_->GroupInLastReport(group->firstLine).has_value();
  compare->setEnabled(inLast ? !ResultsWindow->Comparing() : !contentChecks_.Running(group->firstLine));
  // The file as it is when the menu opens is the one the user decides on.
  struct stat now {};
  if (lstat(path->c_str(), &now) != 0) return;
  AddCommand(&menu, "In den Papierkorb &verschieben",
             [this, file = KnownFile{*path, StampOf(now)}, others = OthersLeft(*group, line),
              inLast = reports_->GroupInLastReport(group->firstLine), member = line - group->firstLine] {
               const std::vector<MoveResult> results = trash_->MoveAfterAsking(file, others);
               const bool gone = !results.empty() && (results[0].outcome == MoveResult::Outcome::kMoved ||
                                                      results[0].outcome == MoveResult::Outcome::kGone);
               if (gone && inLast) ResultsWindow->MemberMovedElsewhere(*inLast, static_cast<uint32_t>(member));
             });
}

TrashSession& TForm1::Trash() { return trash_->Session(); }

int TForm1::OthersLeft(const ReportGroup& group, int line) const {
  int left = 0;
  for (int member = group.firstLine; member < group.firstLine + group.size; ++member) {
    struct stat facts {};
    const std::optional<std::string> path = PathOfLine(member);
    if (member != line && path && lstat(path->c_str(), &facts) == 0) ++left;
  }
  return left;
}

QString TForm1::Memo1ToolTip(int line) const {
  const std::optional<std::string> path = PathOfLine(line);
  if (!path || !path->starts_with('/')) return {};
  if (trash_->Holds(*path)) return QString::fromUtf8("In den Papierkorb verschoben");
  const std::optional<FileFacts> facts = FactsOf(*path);
  if (!facts) return QString::fromUtf8("Nicht mehr vorhanden");
  return QString::fromStdString("Gr\u00F6\u00DFe: " + GermanSize(facts->size) +
                                "\nGe\u00E4ndert: " + GermanDateTime(facts->modified));
}

// A group of the last search is compared in the results window, which
// shows it selected and its members' classes in its column. A group of an
// earlier report is checked in the background and its members listed in a
// window that scrolls, whatever their number.
void TForm1::CompareContent(const ReportGroup& group) {
  if (const std::optional<size_t> inLast = reports_->GroupInLastReport(group.firstLine)) {
    Ergebnisse1Click();
    ResultsWindow->CompareGroup(*inLast);
    return;
  }
  std::vector<std::string> paths;
  for (int line = group.firstLine; line < group.firstLine + group.size; ++line) {
    paths.push_back(PathOfLine(line).value_or(""));
  }
  contentChecks_.Start(group.firstLine, paths);
}

// Each member's line with its content's number, " (=0)", or " (?)" when it
// cannot be read, as zwirnel-report -c writes them, then the sets; a check
// the system refused what it needs says so, and why.
void TForm1::ShowContentClasses(int firstLine, const ContentClassList& classes, const std::string& failure) {
  std::string text = classes.empty() ? Memo1->Line(firstLine) + "\n" : std::string();
  for (size_t member = 0; member < classes.size(); ++member) {
    const std::optional<uint32_t> content = classes[member];
    text += Memo1->Line(firstLine + static_cast<int>(member)) +
            (content ? " (=" + std::to_string(*content) + ")\n" : std::string(" (?)\n"));
  }
  text += "\n" + (failure.empty() ? ContentClassesText(classes) : failure + ".");
  ShowLongText(this, "ContentClasses", "Inhalt vergleichen", text);
}

void TForm1::StayResponsive() {
  BusyWindows::AnswerWindowSystem();
  StopSearchIfAsked();
}

void TForm1::SetStatus(int field, std::string_view text) { StatusBar1->SetPanelText(field, text); }

// Repainting the window repaints the status bar with it, so one repaint
// brings both up to date.
void TForm1::Refresh() {
  Memo1->FlushIfDue();
  TForm::Refresh();
  StopSearchIfAsked();
}

}  // namespace zwirnel
