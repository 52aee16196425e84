#include "app/results_window.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "support/modal_answer.h"
#include "support/temp_dir.h"
#include "zwirnel_fixture.h"

namespace zwirnel::testing {
namespace {

using Lines = std::vector<std::string>;

// What a command wrote to its standard output.
std::string OutputOf(const std::string& command) {
  std::string output;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  EXPECT_NE(pipe, nullptr) << command;
  if (!pipe) return output;
  std::array<char, 4096> buffer{};
  for (size_t got = 0; (got = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;)
    output.append(buffer.data(), got);
  return output;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::string ReportOf(const std::vector<std::string>& sources, const std::string& options) {
  std::string command = std::string(ZWIRNEL_REPORT) + " " + options;
  for (const std::string& source : sources) command += " " + Quoted(source);
  return OutputOf(command);
}

Lines SplitLines(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A tree whose names are spelt in every way a name can be matched: an
// umlaut composed, decomposed and in code page 1252, a name with a line
// break, and a folder given twice among the sources.
class ResultsWindowTest : public ZwirnelTest {
 protected:
  void SetUp() override {
    ZwirnelTest::SetUp();
    tree_.WriteFile("a/\u00C4pfel.txt", std::string(100, 'x'));
    tree_.WriteFile("b/a\u0308pfel.TXT", std::string(100, 'x'));
    tree_.WriteFile("c/\xC4pfel.txt", std::string(100, 'y'));
    tree_.WriteFile("a/bericht.doc", "0123456789");
    tree_.WriteFile("b/Bericht.DOC", "0123456789");
    tree_.WriteFile("a/line\nbreak", "1");
    tree_.WriteFile("b/LINE\nbreak", "2");
    tree_.WriteFile("a/gro\u00DF.bin", std::string(5000, 'g'));
    tree_.WriteFile("b/Gro\u00DF.bin", std::string(3000, 'g'));
    tree_.WriteFile("c/GROSS.bin", "ss is not \u00DF");
    tree_.WriteFile("a/solo.txt", "reached twice, still alone");
    sources_ = {tree_ / "a", tree_ / "b", tree_ / "c", tree_ / "a//"};
    WriteSourceList(sources_);
  }

  void Search() {
    Form1->Suchen1->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return !ResultsWindow->LookingUp(); }));
  }

  // The first member's name of each group shown, in order.
  static Lines ShownNames() {
    Lines names;
    const ShownResults& results = ResultsWindow->Results();
    for (const uint32_t group : results.shown) {
      names.emplace_back(results.groups->Name(results.groups->FirstMember(group)));
    }
    return names;
  }

  std::string ExportTo(const std::string& name) {
    const std::string path = exports_ / name;
    ResultsWindow->ChooseExportFile = [path] { return path; };
    QTest::mouseClick(ResultsWindow->Export, Qt::LeftButton);
    return ReadFileBytes(path);
  }

  // The member's row in the table: the group shown at groupRow, its
  // member at row.
  static QModelIndex MemberRow(int groupRow, int row, int column = 0) {
    const QAbstractItemModel* model = ResultsWindow->Table->model();
    return model->index(row, column, model->index(groupRow, 0));
  }

  // The row of the group shown whose name starts so.
  static int GroupRowOf(const std::string& start) {
    const Lines names = ShownNames();
    return static_cast<int>(
        std::find_if(names.begin(), names.end(), [&](const std::string& name) { return name.starts_with(start); }) -
        names.begin());
  }

  // Opens "Auswählen" with the keyboard and picks its entry by access key.
  static void ChooseByKey(char key) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, key] {
      if (QWidget* popup = QApplication::activePopupWidget()) {
        timer->stop();
        timer->deleteLater();
        QTest::keyClick(popup, key);
      }
    });
    timer->start(5);
    ResultsWindow->Choose->setFocus();
    QTest::keyClick(ResultsWindow->Choose, Qt::Key_Space);
  }

  // The members whose box is checked, as "group row/member row".
  static Lines CheckedRows() {
    Lines checked;
    const QAbstractItemModel* model = ResultsWindow->Table->model();
    for (int group = 0; group < model->rowCount(); ++group) {
      for (int row = 0; row < model->rowCount(model->index(group, 0)); ++row) {
        if (MemberRow(group, row).data(Qt::CheckStateRole) == Qt::Checked) {
          checked.push_back(std::to_string(group) + "/" + std::to_string(row));
        }
      }
    }
    return checked;
  }

  static void ShowAndFocusTable() {
    ResultsWindow->show();
    ResultsWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ResultsWindow));
    ResultsWindow->Table->setFocus();
  }

  TempDir tree_;
  TempDir exports_;
  std::vector<std::string> sources_;
};

// Opened before any search, the window says there is nothing yet; the
// menu entry opens it beside the main window, which stays usable.
TEST_F(ResultsWindowTest, OpensFromTheMenuNotModalAndSaysWhenNothingWasSearched) {
  Form1->show();
  Form1->Ergebnisse1->trigger();
  EXPECT_TRUE(ResultsWindow->isVisible());
  EXPECT_FALSE(ResultsWindow->isModal());
  EXPECT_EQ(ResultsWindow->parentWidget(), Form1) << "tied to the main window";
  EXPECT_TRUE(ResultsWindow->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(ResultsWindow->Caption().starts_with("Ergebnisse"));
  EXPECT_TRUE(ResultsWindow->Summary->text().startsWith("Noch nichts gefunden"));
  EXPECT_EQ(ResultsWindow->Table->model()->rowCount(), 0);
  EXPECT_EQ(Form1->Ergebnisse1->text(), "&Ergebnisse");
}

// The table holds the groups, members, numbers and folders of the report,
// as the log shows them, and the summary counts them.
TEST_F(ResultsWindowTest, TableHoldsTheReportsGroupsAsTheLogShowsThem) {
  Search();
  const QAbstractItemModel* model = ResultsWindow->Table->model();
  ASSERT_EQ(model->rowCount(), 4);
  Lines fromTable;
  for (int group = 0; group < model->rowCount(); ++group) {
    const QModelIndex row = model->index(group, 0);
    fromTable.push_back(" ");
    fromTable.push_back("<--------- Gleichnamige Dateien gefunden.");
    for (int member = 0; member < model->rowCount(row); ++member) {
      const std::string name = model->index(member, 0, row).data().toString().toStdString();
      const std::string folder = model->index(member, 1, row).data().toString().toStdString();
      const size_t colon = name.find(": ");
      fromTable.push_back(name.substr(0, colon + 2) + folder + name.substr(colon + 2));
    }
  }
  Lines report = SplitLines(ReportOf(sources_, ""));
  ASSERT_GE(report.size(), 5u);
  const Lines groupLines(report.begin() + 3, report.end() - 2);
  EXPECT_EQ(fromTable, groupLines);
  EXPECT_EQ(ResultsWindow->Summary->text().toStdString(),
            "4 Gruppen, 9 Dateien, 3,2 kB in weiteren Exemplaren, ausgew\u00E4hlt: 0 Dateien, 0 Bytes.");
  const Lines names = ShownNames();
  const int apples = static_cast<int>(
      std::find_if(names.begin(), names.end(), [](const std::string& name) { return name.starts_with("\u00C4"); }) -
      names.begin());
  ASSERT_LT(apples, 4);
  const QModelIndex group = model->index(apples, 0);
  EXPECT_EQ(group.data().toString().toStdString(), "\u00C4pfel.txt (3 Dateien)");
  EXPECT_EQ(model->index(apples, 2).data().toString().toStdString(), "300 Bytes, Kopien 200 Bytes");
  EXPECT_EQ(model->index(2, 0, group).data().toString().toStdString(), "2: \u00C4pfel.txt")
      << "a name in code page 1252 as the log shows it";
  EXPECT_EQ(model->index(2, 2, group).data().toString().toStdString(), "100 Bytes");
}

// Space on a member's row checks its box and again unchecks it, a click on
// the box does the same, and the summary counts the files and bytes chosen;
// a group's row has no box.
TEST_F(ResultsWindowTest, SpaceAndAClickChooseAMemberAndTheSummaryCountsIt) {
  Search();
  ShowAndFocusTable();
  const int big = GroupRowOf("gro");
  ASSERT_LT(big, 4);
  QTreeView* table = ResultsWindow->Table;
  table->expandAll();
  table->setCurrentIndex(MemberRow(big, 0));
  QTest::keyClick(table, Qt::Key_Space);
  EXPECT_EQ(CheckedRows(), Lines{std::to_string(big) + "/0"});
  EXPECT_TRUE(ResultsWindow->Summary->text().endsWith(QString::fromUtf8("ausgew\u00E4hlt: 1 Datei, 5,0 kB.")))
      << ResultsWindow->Summary->text().toStdString();

  QStyleOptionViewItem option;
  option.initFrom(table);
  option.rect = table->visualRect(MemberRow(big, 1));
  option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  const QRect box = table->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, table);
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, box.center());
  EXPECT_EQ(CheckedRows(), (Lines{std::to_string(big) + "/0", std::to_string(big) + "/1"}));
  EXPECT_TRUE(ResultsWindow->Summary->text().endsWith(QString::fromUtf8("ausgew\u00E4hlt: 2 Dateien, 8,0 kB.")))
      << ResultsWindow->Summary->text().toStdString();

  table->setCurrentIndex(MemberRow(big, 0));
  QTest::keyClick(table, Qt::Key_Space);
  EXPECT_EQ(CheckedRows(), Lines{std::to_string(big) + "/1"});
  EXPECT_FALSE(table->model()->index(big, 0).data(Qt::CheckStateRole).isValid());
}

// "Auswählen" through its menu: its rules act on the groups shown, the
// folder asked for chooses the members below it.
TEST_F(ResultsWindowTest, ChooseMenuAppliesItsRulesToTheShownGroups) {
  Search();
  ShowAndFocusTable();
  const int big = GroupRowOf("gro");
  const int apples = GroupRowOf("\u00C4p");
  const int report = GroupRowOf("ber");
  ChooseByKey('g');  // all but the largest: gro\u00DF.bin of 5000 bytes stays
  const Lines checked = CheckedRows();
  EXPECT_TRUE(std::find(checked.begin(), checked.end(), std::to_string(big) + "/1") != checked.end());
  EXPECT_TRUE(std::find(checked.begin(), checked.end(), std::to_string(big) + "/0") == checked.end());
  EXPECT_EQ(checked.size(), 5u) << "one kept in each of the four groups of nine";

  ChooseByKey('k');
  EXPECT_EQ(CheckedRows(), Lines{});
  ResultsWindow->Filter->setText("bericht");
  ChooseByKey('e');  // all but the first, in the one group shown
  ResultsWindow->Filter->clear();
  EXPECT_EQ(CheckedRows(), Lines{std::to_string(report) + "/1"});
  ChooseByKey('u');
  EXPECT_EQ(CheckedRows().size(), 8u) << "inverted: all but that one";

  ResultsWindow->ChooseFolder = [this] { return std::optional<std::string>(tree_ / "c"); };
  ChooseByKey('o');
  EXPECT_EQ(CheckedRows(), Lines{std::to_string(apples) + "/2"});
  EXPECT_TRUE(ResultsWindow->Summary->text().endsWith(QString::fromUtf8("ausgew\u00E4hlt: 1 Datei, 100 Bytes.")));
}

// Answers the next confirmation: presses Enter on the button named so
// (focused first), or on the default button where none is named; then
// closes the summary that follows and keeps its text.
struct Answered {
  QString question;
  QStringList buttons;
  QString summary;
};
void AnswerWithEnter(Answered& seen, const QString& button) {
  WhenModalShown([&seen, button](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) return;
    seen.question = box->text();
    QWidget* pressed = box->defaultButton();
    for (QAbstractButton* one : box->buttons()) {
      seen.buttons << one->text();
      if (one->text() == button) pressed = one;
    }
    if (!button.isEmpty()) {
      WhenModalShown([&seen](QWidget* summary) {
        auto* told = qobject_cast<QMessageBox*>(summary);
        if (told == nullptr) return;
        seen.summary = told->text();
        told->button(QMessageBox::Ok)->click();
      });
    }
    pressed->setFocus();
    QTest::keyClick(pressed, Qt::Key_Return);
  });
}

// Moving chosen files to the trash, with the home trash in the fixture.
class ResultsTrashTest : public ResultsWindowTest {
 protected:
  void SetUp() override {
    setenv("XDG_DATA_HOME", (home_ / "daten").c_str(), 1);
    ResultsWindowTest::SetUp();
  }
  void TearDown() override {
    ResultsWindowTest::TearDown();
    unsetenv("XDG_DATA_HOME");
  }
  std::string Trashed(const std::string& name) const { return home_ / ("daten/Trash/files/" + name); }
  std::string Info(const std::string& name) const { return home_ / ("daten/Trash/info/" + name + ".trashinfo"); }

  TempDir home_;
};

// Space and Delete move exactly the focused member, after a confirmation
// naming it in files and bytes whose default cancels; its row then shows it
// gone; Ctrl+Z puts it back.
TEST_F(ResultsTrashTest, SpaceAndDeleteMoveTheFileAndCtrlZPutsItBack) {
  Search();
  ShowAndFocusTable();
  const int report = GroupRowOf("ber");
  QTreeView* table = ResultsWindow->Table;
  table->expandAll();
  table->setCurrentIndex(MemberRow(report, 1));
  QTest::keyClick(table, Qt::Key_Space);
  const std::string file = tree_ / "b/Bericht.DOC";

  Answered cancelled;
  AnswerWithEnter(cancelled, {});
  QTest::keyClick(table, Qt::Key_Delete);
  EXPECT_EQ(cancelled.question.toStdString(), "1 Datei (10 Bytes) in den Papierkorb verschieben?");
  EXPECT_TRUE(std::filesystem::exists(file)) << "Enter is Abbrechen";

  Answered moved;
  AnswerWithEnter(moved, "In den Papierkorb &verschieben");
  ShowAndFocusTable();
  QTest::keyClick(table, Qt::Key_Delete);
  EXPECT_EQ(moved.question.toStdString(), "1 Datei (10 Bytes) in den Papierkorb verschieben?");
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(std::filesystem::exists(tree_ / "a/bericht.doc"));
  EXPECT_EQ(ReadFileBytes(Trashed("Bericht.DOC")), "0123456789");
  EXPECT_TRUE(ReadFileBytes(Info("Bericht.DOC")).find("Path=" + file) != std::string::npos);
  EXPECT_EQ(moved.summary.toStdString(), "1 Datei in den Papierkorb verschoben.");
  EXPECT_EQ(MemberRow(report, 1, 2).data().toString().toStdString(), "\u2013");
  EXPECT_EQ(CheckedRows(), Lines{});

  Answered undone;
  WhenModalShown([&undone](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) return;
    undone.summary = box->text();
    box->button(QMessageBox::Ok)->click();
  });
  ShowAndFocusTable();
  QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(ReadFileBytes(file), "0123456789");
  EXPECT_FALSE(std::filesystem::exists(Info("Bericht.DOC")));
  EXPECT_EQ(undone.summary.toStdString(), "1 Datei aus dem Papierkorb zur\u00FCckgelegt.");
  EXPECT_EQ(MemberRow(report, 1, 2).data().toString().toStdString(), "10 Bytes");
}

// Shown with "nur gleicher Inhalt", a group whose copy moved to the trash
// keeps no two equal files and goes; an undo brings it back.
TEST_F(ResultsTrashTest, AGroupLeftWithoutCopiesLeavesTheSameContentFilter) {
  Search();
  ShowAndFocusTable();
  QTest::mouseClick(ResultsWindow->Compare, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([] { return !ResultsWindow->Comparing(); }));
  ResultsWindow->ContentFilter->setCurrentText("nur gleicher Inhalt");
  ASSERT_LT(GroupRowOf("ber"), static_cast<int>(ShownNames().size()));
  ResultsWindow->Table->expandAll();
  ResultsWindow->Table->setCurrentIndex(MemberRow(GroupRowOf("ber"), 1));
  QTest::keyClick(ResultsWindow->Table, Qt::Key_Space);
  Answered moved;
  AnswerWithEnter(moved, "In den Papierkorb &verschieben");
  QTest::mouseClick(ResultsWindow->MoveToTrash, Qt::LeftButton);
  ASSERT_FALSE(std::filesystem::exists(tree_ / "b/Bericht.DOC"));
  EXPECT_EQ(GroupRowOf("ber"), static_cast<int>(ShownNames().size())) << "no such group shown";

  WhenModalShown([](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) box->button(QMessageBox::Ok)->click();
  });
  QTest::mouseClick(ResultsWindow->Undo, Qt::LeftButton);
  ASSERT_TRUE(std::filesystem::exists(tree_ / "b/Bericht.DOC"));
  EXPECT_LT(GroupRowOf("ber"), static_cast<int>(ShownNames().size()));
}

// A file replaced by another of its name after the search is not the one
// the window knows: it stays, and the summary says why.
TEST_F(ResultsTrashTest, AFileReplacedAfterTheSearchIsRefusedAndStays) {
  Search();
  ShowAndFocusTable();
  const int report = GroupRowOf("ber");
  const std::string file = tree_ / "b/Bericht.DOC";
  const std::string other = tree_.WriteFile("b/neu", "0123456789");
  ASSERT_EQ(std::rename(other.c_str(), file.c_str()), 0);
  ResultsWindow->Table->expandAll();
  ResultsWindow->Table->setCurrentIndex(MemberRow(report, 1));
  QTest::keyClick(ResultsWindow->Table, Qt::Key_Space);
  Answered seen;
  AnswerWithEnter(seen, "In den Papierkorb &verschieben");
  QTest::mouseClick(ResultsWindow->MoveToTrash, Qt::LeftButton);
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(Info("Bericht.DOC")));
  EXPECT_TRUE(seen.summary.startsWith("0 Dateien in den Papierkorb verschoben.")) << seen.summary.toStdString();
  EXPECT_TRUE(seen.summary.contains(QString::fromStdString(file))) << seen.summary.toStdString();
}

// A whole group chosen: the confirmation says one group would keep no
// file, and Enter on its offered move keeps the first member shown; every
// member moves only through the other button.
TEST_F(ResultsTrashTest, AWholeGroupKeepsOneUnlessTheExplicitButtonIsPressed) {
  Search();
  ShowAndFocusTable();
  ResultsWindow->Filter->setText("bericht");
  ChooseByKey('u');
  ResultsWindow->Filter->clear();
  ShowAndFocusTable();  // the window active again once the menu is gone, for the Delete key's shortcut
  Answered seen;
  AnswerWithEnter(seen, "Je Gruppe eine &behalten");
  QTest::keyClick(ResultsWindow->Table, Qt::Key_Delete);
  EXPECT_TRUE(seen.question.contains("Von 1 Gruppe bliebe keine Datei.")) << seen.question.toStdString();
  EXPECT_TRUE(seen.question.startsWith("2 Dateien (20 Bytes)")) << seen.question.toStdString();
  EXPECT_TRUE(seen.buttons.contains("&Alle verschieben, auch die letzten"));
  EXPECT_FALSE(seen.buttons.contains("In den Papierkorb &verschieben"));
  EXPECT_TRUE(std::filesystem::exists(tree_ / "a/bericht.doc")) << "the first shown stays";
  EXPECT_FALSE(std::filesystem::exists(tree_ / "b/Bericht.DOC"));

  ShowAndFocusTable();
  ResultsWindow->Filter->setText("line");
  ChooseByKey('u');
  ResultsWindow->Filter->clear();
  ResultsWindow->Table->setFocus();
  Answered every;
  AnswerWithEnter(every, "&Alle verschieben, auch die letzten");
  QTest::keyClick(ResultsWindow->Table, Qt::Key_Delete);
  EXPECT_FALSE(std::filesystem::exists(tree_ / "a/line\nbreak"));
  EXPECT_FALSE(std::filesystem::exists(tree_ / "b/LINE\nbreak"));
  EXPECT_EQ(every.summary.toStdString(), "2 Dateien in den Papierkorb verschoben.");
}

// Filters and sorts, checked against the report's groups: names matched as
// names are, a folder, a least size, and each order.
TEST_F(ResultsWindowTest, FiltersAndSortsKeepTheGroupsTheyShould) {
  Search();
  const Lines found = ShownNames();
  ASSERT_EQ(found.size(), 4u);
  std::map<std::string, std::string> byStart;  // a group's first name by its first letters
  for (const std::string& name : found) byStart[name.substr(0, 3)] = name;
  const auto names = [&](std::initializer_list<const char*> starts) {
    Lines expected;
    for (const char* start : starts) expected.push_back(byStart.at(start));
    return expected;
  };
  const std::string apfel = "\u00C4p";
  Lines countOrder = names({apfel.c_str()});
  for (const std::string& name : found) {
    if (name.starts_with("lin") || name.starts_with("ber")) countOrder.push_back(name);
  }
  const struct {
    const char* name;
    std::string filter;
    std::string folder;
    int leastKb;
    const char* sortBy;
    bool descending;
    Lines shown;
  } cases[] = {
      {"other letter case", "BERICHT", "", 0, "Fundreihenfolge", false, names({"ber"})},
      {"umlaut in capitals", "\u00C4PFEL", "", 0, "Fundreihenfolge", false, names({apfel.c_str()})},
      {"umlaut decomposed", "A\u0308pfel", "", 0, "Fundreihenfolge", false, names({apfel.c_str()})},
      {"sharp s is not ss", "GROSS", "", 0, "Fundreihenfolge", false, {}},
      {"across a line break", "line\nb", "", 0, "Fundreihenfolge", false, names({"lin"})},
      {"a folder", "", tree_ / "c", 0, "Fundreihenfolge", false, names({apfel.c_str()})},
      {"a least size", "", "", 4, "Fundreihenfolge", false, names({"gro"})},
      {"by size, largest first", "", "", 0, "Gr\u00F6\u00DFe", true, names({"gro", apfel.c_str(), "ber", "lin"})},
      {"by size, smallest first", "", "", 0, "Gr\u00F6\u00DFe", false, names({"lin", "ber", apfel.c_str(), "gro"})},
      {"by name", "", "", 0, "Name", false, names({"ber", "gro", "lin", apfel.c_str()})},
      {"by copies", "", "", 0, "Platz der Kopien", true, names({"gro", apfel.c_str(), "ber", "lin"})},
      {"by count, the largest group first, the others as found", "e", "", 0, "Anzahl", true, countOrder},
      {"found order backwards", "", "", 0, "Fundreihenfolge", true, Lines(found.rbegin(), found.rend())},
  };
  for (const auto& spec : cases) {
    SCOPED_TRACE(spec.name);
    ResultsWindow->SortBy->setCurrentText(QString::fromUtf8(spec.sortBy));
    ResultsWindow->Descending->setChecked(spec.descending);
    ResultsWindow->Filter->setText(QString::fromStdString(spec.filter));
    ResultsWindow->FolderFilter->setText(QString::fromStdString(spec.folder));
    ResultsWindow->LeastSize->setValue(spec.leastKb);
    EXPECT_EQ(ShownNames(), spec.shown);
  }
}

// A click on a column's header sorts by it, a second click the other way.
TEST_F(ResultsWindowTest, HeaderClickSortsAndAgainTheOtherWay) {
  Search();
  ResultsWindow->show();
  QHeaderView* header = ResultsWindow->Table->header();
  const QPoint sizeHeader(header->sectionViewportPosition(2) + 5, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sizeHeader);
  const Lines first = ShownNames();
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(first.front().substr(0, 3), "gro") << "the largest group first";
  EXPECT_EQ(ResultsWindow->SortBy->currentText().toStdString(), "Gr\u00F6\u00DFe");
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sizeHeader);
  EXPECT_EQ(ShownNames(), Lines(first.rbegin(), first.rend()));
}

// Unfiltered and unsorted, each export equals the command's output: JSON
// byte for byte, the log's lines, and CSV read back by Python to the same
// paths.
TEST_F(ResultsWindowTest, ExportsEqualTheCommandsOutput) {
  Search();
  EXPECT_EQ(ExportTo("groups.json"), ReportOf(sources_, "--json"));
  EXPECT_EQ(ExportTo("groups.jsonl"), ReportOf(sources_, "--json"));
  const Lines report = SplitLines(ReportOf(sources_, ""));
  const Lines groupLines(report.begin() + 3, report.end() - 2);
  EXPECT_EQ(SplitLines(ExportTo("groups.txt")), groupLines);

  ExportTo("groups.csv");
  const std::string readBack = OutputOf(
      "python3 -c 'import csv, json, sys\n"
      "rows = list(csv.reader(open(sys.argv[1], newline=\"\", encoding=\"utf-8\", errors=\"surrogateescape\")))\n"
      "assert rows[0] == [\"Gruppe\", \"Nummer\", \"Pfad\", \"Gr\\u00f6\\u00dfe\", \"Ge\\u00e4ndert\", \"Inhalt\"], "
      "rows[0]\n"
      "groups = {}\n"
      "for row in rows[1:]: groups.setdefault(row[0], []).append(row[2])\n"
      "for paths in groups.values(): print(json.dumps([p for p in paths]))' " +
      Quoted(exports_ / "groups.csv"));
  std::string fromCommand;
  for (const std::string& line : SplitLines(ReportOf(sources_, "--json"))) {
    fromCommand += OutputOf("printf '%s' " + Quoted(line) +
                            " | python3 -c 'import json, sys; print(json.dumps(json.load(sys.stdin)[\"paths\"]))'");
  }
  EXPECT_EQ(readBack, fromCommand);
}

// An export that cannot be written says so in German and leaves no file,
// neither its own nor a temporary one.
TEST_F(ResultsWindowTest, AFailedExportSaysSoAndLeavesNoPartOfTheFile) {
  Search();
  exports_.MakeDir("taken.json");
  const struct {
    const char* name;
    std::string path;
    const char* says;
  } cases[] = {
      {"no such folder", exports_ / "gone/x.json", "Ordner nicht gefunden"},
      {"a folder in the way", exports_ / "taken.json", "konnte nicht geschrieben werden"},
  };
  for (const auto& spec : cases) {
    SCOPED_TRACE(spec.name);
    ResultsWindow->ChooseExportFile = [&] { return spec.path; };
    ShownBox shown;
    AnswerNextMessageBox(shown);
    QTest::mouseClick(ResultsWindow->Export, Qt::LeftButton);
    EXPECT_TRUE(shown.text.toStdString().find(spec.says) != std::string::npos) << shown.text.toStdString();
    EXPECT_EQ(shown.icon, QMessageBox::Warning);
  }
  Lines left;
  for (const auto& entry : std::filesystem::directory_iterator(exports_.Path()))
    left.push_back(entry.path().filename());
  EXPECT_EQ(left, Lines{"taken.json"});
}

// The window keeps its place and size in its own section of the settings
// file; a size no screen holds gives way to its first size.
TEST_F(ResultsWindowTest, ComesBackInItsPlaceAndSizeUnlessNoScreenHoldsIt) {
  ResultsWindow->show();
  const QSize first = ResultsWindow->size();
  ResultsWindow->SetLeft(150);
  ResultsWindow->SetTop(120);
  ResultsWindow->resize(640, 400);
  ResultsWindow->hide();
  EXPECT_NE(
      ReadFileBytes(Settings()).find("[Window->Ergebnisse]\r\nCoordX=150\r\nCoordY=120\r\nWidth=640\r\nHeight=400\r\n"),
      std::string::npos)
      << ReadFileBytes(Settings());
  ResultsWindow->resize(first);
  ResultsWindow->show();
  EXPECT_EQ(ResultsWindow->size(), QSize(640, 400));
  EXPECT_EQ(ResultsWindow->Left(), 150);
  ResultsWindow->resize(90000, 60000);
  ResultsWindow->hide();
  ResultsWindow->show();
  EXPECT_EQ(ResultsWindow->size(), first);
}

// A second search of the same files repeats the report, and the table its
// groups; a stopped search says so; while one runs the window says that.
// Listings are kept only of folders that changed two seconds before they
// were read, so the tree waits that long first.
TEST_F(ResultsWindowTest, ASecondSearchRepeatsTheGroupsAndAStoppedOneSaysSo) {
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  Search();
  const std::string whole = ExportTo("first.json");
  Search();
  EXPECT_EQ(ExportTo("second.json"), whole);
  EXPECT_FALSE(ResultsWindow->Summary->text().contains("abgebrochen"));
  {
    ResultGroupsRecorder record;
    const ResultsWhileSearching running(*ResultsWindow, record);
    EXPECT_TRUE(ResultsWindow->Summary->text().startsWith(QString::fromUtf8("Eine Suche l\u00E4uft. 4 Gruppen")));
    record.Begin(false);
    record.End(false);
  }
  EXPECT_TRUE(
      ResultsWindow->Summary->text().endsWith("Die Suche wurde abgebrochen: nicht alle Verzeichnisse durchsucht."));
  EXPECT_EQ(ResultsWindow->Table->model()->rowCount(), 0);
}

// Enter on a member selects its line in the log.
TEST_F(ResultsWindowTest, EnterOnAMemberSelectsItsLineInTheLog) {
  Search();
  Form1->Ergebnisse1->trigger();
  QTreeView* table = ResultsWindow->Table;
  table->setFocus();
  const QModelIndex group = table->model()->index(1, 0);
  table->setCurrentIndex(group);
  QTest::keyClick(table, Qt::Key_Right);
  QTest::keyClick(table, Qt::Key_Down);
  QTest::keyClick(table, Qt::Key_Down);
  ASSERT_EQ(table->currentIndex().parent(), group);
  ASSERT_EQ(table->currentIndex().row(), 1);
  QTest::keyClick(table, Qt::Key_Return);
  const std::string member = table->model()->index(1, 0, group).data().toString().toStdString();
  const std::string folder = table->model()->index(1, 1, group).data().toString().toStdString();
  EXPECT_EQ(Form1->Memo1->SelectedText(), "1: " + folder + member.substr(3));
}

// Tab goes through the controls in their order, and each has an access key
// of its own, on its label or its caption.
TEST_F(ResultsWindowTest, TabReachesEveryControlAndEachHasAnAccessKeyOfItsOwn) {
  Search();
  ResultsWindow->show();
  ResultsWindow->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(ResultsWindow));
  ResultsWindow->Filter->setFocus();
  std::vector<QWidget*> reached{QApplication::focusWidget()};
  for (int press = 0; press < 13; ++press) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    reached.push_back(QApplication::focusWidget());
  }
  const std::vector<QWidget*> order{
      ResultsWindow->Filter,        ResultsWindow->FolderFilter, ResultsWindow->LeastSize,
      ResultsWindow->ContentFilter, ResultsWindow->SortBy,       ResultsWindow->Descending,
      ResultsWindow->Table,         ResultsWindow->Choose,       ResultsWindow->MoveToTrash,
      ResultsWindow->Undo,          ResultsWindow->ShowInFolder, ResultsWindow->Compare,
      ResultsWindow->Export,        ResultsWindow->Filter};
  EXPECT_EQ(reached, order);

  std::map<QChar, QString> keys;
  for (QLabel* label : ResultsWindow->findChildren<QLabel*>()) {
    if (label->buddy() == nullptr) continue;
    const qsizetype mark = label->text().indexOf('&');
    ASSERT_GE(mark, 0) << label->text().toStdString();
    EXPECT_TRUE(keys.emplace(label->text()[mark + 1].toLower(), label->text()).second) << label->text().toStdString();
  }
  for (QAbstractButton* button :
       {static_cast<QAbstractButton*>(ResultsWindow->Descending), static_cast<QAbstractButton*>(ResultsWindow->Compare),
        static_cast<QAbstractButton*>(ResultsWindow->StopCompare), static_cast<QAbstractButton*>(ResultsWindow->Choose),
        static_cast<QAbstractButton*>(ResultsWindow->MoveToTrash), static_cast<QAbstractButton*>(ResultsWindow->Undo),
        static_cast<QAbstractButton*>(ResultsWindow->ShowInFolder),
        static_cast<QAbstractButton*>(ResultsWindow->Export)}) {
    const qsizetype mark = button->text().indexOf('&');
    ASSERT_GE(mark, 0) << button->text().toStdString();
    EXPECT_TRUE(keys.emplace(button->text()[mark + 1].toLower(), button->text()).second)
        << button->text().toStdString();
  }
  EXPECT_EQ(keys.size(), 14u);
}

// Each group's paths and content, as Python reads them from JSON lines.
std::string PathsAndContents(const std::string& jsonLines) {
  TempDir dir;
  const std::string file = dir.WriteFile("groups.json", jsonLines);
  return OutputOf(
      "python3 -c 'import json, sys\n"
      "for line in open(sys.argv[1], encoding=\"utf-8\"): g = json.loads(line); print(g[\"paths\"], "
      "g.get(\"content\"))' " +
      Quoted(file));
}

// "Inhalte vergleichen" finds the classes zwirnel-report -c finds: equal
// and different members, a member the user may not read, and a file of
// /proc that reports no size; exported, they stand as --json -c writes them.
TEST_F(ResultsWindowTest, ComparisonFindsWhatTheCommandFinds) {
  if (RanAsUnprivilegedUser()) return;
  tree_.WriteFile("a/secret.txt", "geheim");
  tree_.WriteFile("b/secret.txt", "geheim");
  chmod(tree_.WriteFile("c/secret.txt", "geheim").c_str(), 0);
  tree_.WriteFile("a/ostype", "Linux\n");
  sources_.emplace_back("/proc/sys/kernel");
  WriteSourceList(sources_);
  Search();
  ResultsWindow->show();
  QTest::mouseClick(ResultsWindow->Compare, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([] { return !ResultsWindow->Comparing(); }));
  const std::string exported = ExportTo("compared.json");
  EXPECT_NE(exported.find("\"content\": [0, 0, null]"), std::string::npos) << exported;
  EXPECT_EQ(PathsAndContents(exported), PathsAndContents(ReportOf(sources_, "--json -c")));
}

// Stopped mid-way, a comparison keeps what it finished: the groups of the
// runs compared whole show their classes, the others none.
TEST_F(ResultsWindowTest, AStoppedComparisonKeepsWhatItFinished) {
  TempDir many;
  for (int file = 0; file < 1100; ++file) {
    for (const char* folder : {"a/", "b/"}) many.WriteFile(folder + std::to_string(file), "1");
  }
  for (const char* folder : {"a/", "b/"}) {
    ASSERT_EQ(truncate(many.WriteFile(std::string(folder) + "huge").c_str(), off_t{1} << 33), 0);  // 8 GiB, sparse
  }
  WriteSourceList({many / "a", many / "b"});
  Search();
  ResultsWindow->show();
  ResultsWindow->SortBy->setCurrentText(QString::fromUtf8("Gr\u00F6\u00DFe"));
  ResultsWindow->Descending->setChecked(false);
  ASSERT_EQ(ResultsWindow->Results().shown.size(), 1101u);
  QTest::mouseClick(ResultsWindow->Compare, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([] { return ResultsWindow->Progress->value() > 0 || !ResultsWindow->Comparing(); }));
  ASSERT_TRUE(ResultsWindow->Comparing()) << "the huge files take long to read";
  QTest::mouseClick(ResultsWindow->StopCompare, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([] { return !ResultsWindow->Comparing(); }));
  const ShownResults& results = ResultsWindow->Results();
  EXPECT_TRUE(results.details->Compared(*results.groups, results.shown.front()));
  EXPECT_FALSE(results.details->Compared(*results.groups, results.shown.back())) << "the huge files";
  EXPECT_TRUE(ResultsWindow->ProgressText->text().endsWith("(angehalten)"));
  EXPECT_TRUE(ResultsWindow->Compare->isEnabled());
}

}  // namespace
}  // namespace zwirnel::testing
