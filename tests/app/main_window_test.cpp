#include <fcntl.h>
#include <sys/stat.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "address_catcher.h"
#include "app/results_window.h"
#include "app/unit3.h"
#include "platform/text/display_text.h"
#include "platform/widgets/error_display.h"
#include "search/search_run.h"
#include "support/modal_answer.h"
#include "support/temp_dir.h"
#include "zwirnel_fixture.h"

namespace zwirnel::testing {
namespace {

using Lines = std::vector<std::string>;

using MainWindow = ZwirnelTest;

// The menu's command of that name, its access key's mark left out; null
// when there is none.
QAction* CommandOf(QMenu& menu, const char* text) {
  for (QAction* action : menu.actions()) {
    if (QString(action->text()).remove('&') == QString::fromUtf8(text)) return action;
  }
  return nullptr;
}

TEST_F(MainWindow, StateRightAfterStartUp) {
  TMemo* log = Form1->Memo1;
  EXPECT_EQ(log->Count(), 7);
  const Lines banner{"", "  Zwirnelsuche",      "   --- Suche Dateien mit gleichem Dateinamen",
                     "", "   Zwirnel V1.0.2.0", "   Copyright \u00A9 2026 KALMIR\u00AE Software GmbH",
                     ""};
  for (int line = 0; line < 7; ++line) EXPECT_EQ(log->Line(line), banner[static_cast<size_t>(line)]) << line;
  EXPECT_EQ(log->SelStart(), QString::fromStdString(log->Text()).size())
      << "caret at the start of the line below the banner";
  // Asks the window for its own focus child. QApplication::focusWidget() would need an active
  // window, and Form1 is still hidden here, as the loop below checks.
  EXPECT_EQ(Form1->focusWidget(), log);

  // The casts give the braced list a single element type; without them the three different form
  // classes would not deduce.
  for (TForm* form : {static_cast<TForm*>(Form1), static_cast<TForm*>(Form2), static_cast<TForm*>(FMueber)}) {
    EXPECT_EQ(form->Caption(), "KALMIR\u00AE Zwirnel 1.0.2.0") << form->Name();
    EXPECT_FALSE(form->isVisible()) << form->Name();
  }
  EXPECT_EQ(Form1->StatusBar1->PanelText(0), "");
  EXPECT_EQ(Form1->StatusBar1->PanelText(1), "");
  EXPECT_EQ(Form1->StatusBar1->PanelText(2), "");
  // Panel 3 starts as " /" but is empty after a search, so the state at start-up and the state
  // after a search are two different expectations.
  EXPECT_EQ(Form1->StatusBar1->PanelText(3), " /");
  EXPECT_EQ(Form1->Client()->size(), QSize(418, 319));
  EXPECT_FALSE(Form1->windowFlags() & Qt::WindowMaximizeButtonHint);
  Form1->show();
  // Equal minimum and maximum sizes leave Qt no room to resize the window, which is how a fixed
  // size is recognised here.
  EXPECT_EQ(Form1->minimumSize(), Form1->maximumSize()) << "the main window cannot be resized";
}

// The windows' icon comes in every size the package installs.
TEST_F(MainWindow, IconInEverySizeThePackageInstalls) {
  QList<QSize> sizes = QApplication::windowIcon().availableSizes();
  // Sorted by width so that the comparison does not depend on the order in which the icon lists
  // its sizes.
  std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
  // The extra parentheses keep the commas inside the braces from being taken as separators of
  // macro arguments.
  EXPECT_EQ(sizes, (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
}

// The captions as fixed, each with an access key (marked by "&"), and no
// command with a shortcut.
TEST_F(MainWindow, MenuInItsOrderWithAccessKeysAndWithoutShortcuts) {
  QStringList captions;
  for (QAction* menu : Form1->MainMenu1->actions()) {
    captions << menu->text();
    for (QAction* item : menu->menu()->actions()) {
      captions << "  " + item->text();
      EXPECT_TRUE(item->shortcut().isEmpty());
    }
  }
  EXPECT_EQ(captions, QStringList({"&Datei", "  &Beenden", "&Zwirnel", "  &Datenquellen", "  &Suchen", "  &Ergebnisse",
                                   "&?", QString::fromUtf8("  \u00FC&ber")}));
}

TEST_F(MainWindow, SearchFromTheMenuAppendsItsReportAndResetsTheStatusBar) {
  TempDir tree;
  tree.WriteFile("c/daten/Bericht.doc");
  // The two names differ in letter case only and still have to form one group, with each path
  // reported in its own spelling.
  tree.WriteFile("d/backup/bericht.DOC");
  WriteSourceList({tree / "c", tree / "d"});
  Form1->show();
  Form1->Suchen1->trigger();
  EXPECT_EQ(ReportLines(),
            (Lines{"Lade Quellenliste.", "Durchsuche Verzeichnisse nach Dateien.", "Dateidoppel werden gesucht.", " ",
                   "<--------- Gleichnamige Dateien gefunden.", "0: " + tree / "c/daten/Bericht.doc",
                   "1: " + tree / "d/backup/bericht.DOC", " ", "Fertig."}));
  EXPECT_EQ(Form1->StatusBar1->PanelText(0), " Fertig.");
  for (int field = 1; field <= 3; ++field) EXPECT_EQ(Form1->StatusBar1->PanelText(field), "") << field;
  EXPECT_EQ(Form1->Counters.FileCount, 2);
  SavePicture(Form1, "main_window_after_search.png");
}

// On a report line that names a file, the log's context menu opens the
// folder holding it and copies its exact path; on other lines it offers
// neither.
TEST_F(MainWindow, ContextMenuOfAReportLineOpensItsFolderAndCopiesItsPath) {
  TempDir tree;
  const std::string plain = tree.WriteFile("a/bericht.doc");
  const std::string odd = tree.WriteFile("b\xE4/Bericht.DOC");
  WriteSourceList({tree / "a", tree / "b\xE4"});
  Form1->Suchen1->trigger();
  const int firstLine = Form1->Memo1->Count() - 4;
  ASSERT_EQ(Form1->Memo1->Line(firstLine).substr(0, 3), "0: ");
  AddressCatcher folders("file");
  for (const auto& [line, path] : {std::pair{firstLine, plain}, std::pair{firstLine + 1, odd}}) {
    SCOPED_TRACE(path);
    QMenu menu;
    Form1->Memo1ContextMenu(menu, line);
    QList<QAction*> actions = menu.actions();
    actions.removeIf([](const QAction* action) { return action->isSeparator(); });
    ASSERT_EQ(actions.size(), 6);
    EXPECT_TRUE(actions[0]->text().startsWith(QString::fromUtf8("Gr\u00F6\u00DFe: "))) << "the file's facts first";
    EXPECT_EQ(actions[1]->text(), QString::fromUtf8("Enthaltenden &Ordner \u00F6ffnen"));
    EXPECT_EQ(actions[2]->text(), "Im &Dateimanager zeigen");
    EXPECT_EQ(actions[3]->text(), "&Pfad kopieren");
    EXPECT_EQ(actions[4]->text(), "&Inhalt vergleichen");
    EXPECT_EQ(actions[5]->text(), "In den Papierkorb &verschieben");
    actions[1]->trigger();
    actions[3]->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("text/plain").toStdString(), path);
  }
  EXPECT_EQ(folders.opened, (QStringList{QString::fromStdString("file://" + tree / "a/"),
                                         QString::fromStdString("file://" + tree / "b%E4/")}));
  QMenu other;
  Form1->Memo1ContextMenu(other, Form1->Memo1->Count() - 1);
  EXPECT_TRUE(other.actions().isEmpty()) << "\"Fertig.\" names no file";
}

// The whole context menu of a report line, as the log makes it: every
// command has an access key, no two the same, and no name carries its
// shortcut after a tab (a screen reader would read it as a part of it);
// only the line of the file's facts, which does nothing, has none.
TEST_F(MainWindow, ContextMenuOfAReportLineHasAnAccessKeyForEachCommand) {
  TempDir tree;
  tree.WriteFile("a/bericht.doc");
  tree.WriteFile("b/Bericht.DOC");
  WriteSourceList({tree / "a", tree / "b"});
  Form1->Suchen1->trigger();
  const int firstLine = Form1->Memo1->Count() - 4;
  SetMemoCaret(Form1->Memo1, firstLine + 1, 1);
  QStringList names;
  Form1->Memo1->OnContextMenu = [&](QMenu& menu, int line) {
    Form1->Memo1ContextMenu(menu, line);
    for (const QAction* action : menu.actions()) {
      const bool facts = action->text().startsWith(QString::fromUtf8("Gr\u00F6\u00DFe: "));
      if (!action->isSeparator() && !facts) names << action->text();
    }
    QTimer::singleShot(0, &menu, &QMenu::close);
  };
  QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(0, 0), Form1->Memo1->mapToGlobal(QPoint(0, 0)));
  QApplication::sendEvent(Form1->Memo1->viewport(), &byKey);
  ASSERT_EQ(names.size(), 7) << names.join(" | ").toStdString();
  QString keys;
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_FALSE(name.contains('\t'));
    const qsizetype amp = name.indexOf('&');
    ASSERT_GE(amp, 0) << "no access key";
    keys += name.at(amp + 1).toLower();
  }
  EXPECT_EQ(QSet<QChar>(keys.begin(), keys.end()).size(), keys.size()) << keys.toStdString();
}

// A second search of a tree that did not change repeats the report before
// it: the same lines, and each of its lines names its exact path and its
// group as the first report's do. The window keeps listings only of folders
// that changed two seconds before they were read, so the tree waits that
// long first.
TEST_F(MainWindow, ASecondSearchOfAnUnchangedTreeGivesTheSameReport) {
  TempDir tree;
  tree.WriteFile("a/bericht.doc");
  const std::string odd = tree.WriteFile("b\xE4/Bericht.DOC");
  for (int file = 0; file < 1000; ++file) {
    const std::string name = std::string(20, 'n') + std::to_string(file) + ".txt";
    tree.WriteFile("a/" + name);
    tree.WriteFile("b\xE4/" + name);
  }
  WriteSourceList({tree / "a", tree / "b\xE4"});
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  const auto searched = [] {
    const int first = Form1->Memo1->Count();
    Form1->Suchen1->trigger();
    std::vector<std::string> lines;
    for (int line = first; line < Form1->Memo1->Count(); ++line) lines.push_back(Form1->Memo1->Line(line));
    return std::pair(first, lines);
  };
  const auto [firstStart, firstLines] = searched();
  const auto [secondStart, secondLines] = searched();
  EXPECT_EQ(secondLines, firstLines);
  const auto oddLine = std::find(firstLines.begin(), firstLines.end(), "1: " + DisplayText(odd));
  ASSERT_NE(oddLine, firstLines.end());
  const int offset = static_cast<int>(oddLine - firstLines.begin());
  for (const int start : {firstStart, secondStart}) {
    SCOPED_TRACE(start);
    QMenu menu;
    Form1->Memo1ContextMenu(menu, start + offset);
    QList<QAction*> actions = menu.actions();
    actions.removeIf([](const QAction* action) { return action->isSeparator(); });
    ASSERT_EQ(actions.size(), 6);
    EXPECT_EQ(actions[4]->text(), "&Inhalt vergleichen") << "the line's group is known";
    actions[3]->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("text/plain").toStdString(), odd);
  }
}

// The window takes its report's member lines in their parts, and shows the
// lines a search makes whole, as shown text, over many blocks of the log:
// folders shallow and deep, one whose name is no UTF-8, and names that hold
// a control character.
TEST_F(MainWindow, TheReportShowsTheLinesASearchMakesWhole) {
  class WholeLines : public SearchView {
   public:
    void AppendLog(std::string_view line) override { lines.push_back(DisplayText(line)); }
    void SetStatus(int, std::string_view) override {}
    void Refresh() override {}
    Lines lines;
  };
  TempDir tree;
  Lines folders = {"\xE4rger"};
  for (int folder = 0; folder < 40; ++folder) {
    folders.push_back("f" + std::to_string(folder) + (folder % 5 == 0 ? "/unter/" + std::string(90, 't') : ""));
  }
  for (int file = 0; file < 6000; ++file) {
    const std::string name = "name" + std::to_string(file % 1500) + (file % 700 == 0 ? "\tx" : "") + ".txt";
    tree.WriteFile(folders[static_cast<size_t>(file) % folders.size()] + "/" + name);
  }
  WholeLines whole;
  SearchCounters counters;
  RunSearch(
      whole, counters, [&tree] { return Lines{tree.Path()}; }, ScanRules{});
  ASSERT_GT(whole.lines.size(), 6000u);

  WriteSourceList({tree.Path()});
  const int first = Form1->Memo1->Count();
  Form1->Suchen1->trigger();
  Lines shown;
  for (int line = first; line < Form1->Memo1->Count(); ++line) shown.push_back(Form1->Memo1->Line(line));
  EXPECT_EQ(shown, whole.lines);
}

// "Inhalt vergleichen" on a report line of the last search compares its
// group in the results window, in the background and not twice at once:
// the group selected, each member's class in its column.
TEST_F(MainWindow, ContentOfAGroupIsComparedInTheResultsWindow) {
  TempDir tree;
  const std::string first = tree.WriteFile("a/x.txt", "eins");
  tree.WriteFile("b/x.txt", "zwei");
  tree.WriteFile("c/x.txt", "eins");
  WriteSourceList({tree / "a", tree / "b", tree / "c"});
  Form1->Suchen1->trigger();
  const int firstLine = Form1->Memo1->Count() - 5;
  ASSERT_EQ(Form1->Memo1->Line(firstLine), "0: " + first);
  QMenu menu;
  Form1->Memo1ContextMenu(menu, firstLine + 2);
  ASSERT_NE(CommandOf(menu, "Inhalt vergleichen"), nullptr);
  CommandOf(menu, "Inhalt vergleichen")->trigger();
  EXPECT_TRUE(ResultsWindow->isVisible());
  QMenu whileRunning;
  Form1->Memo1ContextMenu(whileRunning, firstLine + 1);
  EXPECT_FALSE(CommandOf(whileRunning, "Inhalt vergleichen")->isEnabled()) << "the group is being compared";

  ASSERT_TRUE(QTest::qWaitFor([] { return !ResultsWindow->Comparing(); }));
  const QModelIndex group = ResultsWindow->Table->currentIndex();
  ASSERT_TRUE(group.isValid());
  QStringList contents;
  for (int member = 0; member < 3; ++member) {
    contents << ResultsWindow->Table->model()->index(member, 4, group).data().toString();
  }
  EXPECT_EQ(contents, QStringList({"gleich wie 2", "eigener Inhalt", "gleich wie 0"}));
  EXPECT_EQ(ResultsWindow->Table->model()->index(group.row(), 4).data().toString(), "2 gleich, 1 eigener Inhalt");
  QMenu after;
  Form1->Memo1ContextMenu(after, firstLine);
  EXPECT_TRUE(CommandOf(after, "Inhalt vergleichen")->isEnabled());
}

// A group of an earlier report is compared in the background too, and its
// members are listed with their classes in a window that scrolls and
// stays within the screen, however many they are.
TEST_F(MainWindow, ContentOfAnEarlierReportsGroupIsListedInAWindowThatScrolls) {
  TempDir tree;
  for (int member = 0; member < 400; ++member) tree.WriteFile("d" + std::to_string(member) + "/copyright", "same");
  tree.WriteFile("other/x", "1");
  tree.WriteFile("another/x", "1");
  WriteSourceList({tree.Path()});
  Form1->Suchen1->trigger();
  int firstLine = 0;
  while (Form1->Memo1->Line(firstLine).find("/copyright") == std::string::npos) ++firstLine;
  WriteSourceList({tree / "other", tree / "another"});
  Form1->Suchen1->trigger();
  QMenu menu;
  Form1->Memo1ContextMenu(menu, firstLine);
  ASSERT_NE(CommandOf(menu, "Inhalt vergleichen"), nullptr);
  CommandOf(menu, "Inhalt vergleichen")->trigger();
  QDialog* shown = nullptr;
  EXPECT_TRUE(QTest::qWaitFor([&] { return (shown = Form1->findChild<QDialog*>("ContentClasses")) != nullptr; }));
  ASSERT_NE(shown, nullptr);
  EXPECT_FALSE(shown->isModal());
  EXPECT_LE(shown->height(), shown->screen()->availableGeometry().height());
  auto* field = shown->findChild<QPlainTextEdit*>();
  ASSERT_NE(field, nullptr);
  const QStringList lines = field->toPlainText().split('\n');
  ASSERT_GT(lines.size(), 400);
  EXPECT_EQ(lines[0].toStdString(), Form1->Memo1->Line(firstLine) + " (=0)");
  EXPECT_EQ(lines[399].toStdString(), Form1->Memo1->Line(firstLine + 399) + " (=0)");
  EXPECT_TRUE(lines.back().startsWith("Gleicher Inhalt: 0, 1, 2"));
  shown->close();
}

// Over a report line, the log's tooltip gives the file's size and the time
// of its last change.
TEST_F(MainWindow, ToolTipOfAReportLineGivesSizeAndTimeOfChange) {
  // The expected time is local time, so the zone is pinned to UTC; tzset() makes the C library
  // take up the change.
  setenv("TZ", "UTC", 1);
  tzset();
  TempDir tree;
  const std::string first = tree.WriteFile("a/x.txt", std::string(1200000, 'x'));
  const std::string second = tree.WriteFile("b/x.txt", "eins");
  // The first entry is the access time, which UTIME_OMIT leaves alone; the second is the time of
  // change. 1796133785 is 1 December 2026, 14:03:05 UTC, and the text drops the seconds.
  const timespec times[2] = {{0, UTIME_OMIT}, {1796133785, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, first.c_str(), times, 0), 0);
  WriteSourceList({tree / "a", tree / "b"});
  Form1->Suchen1->trigger();
  const int firstLine = Form1->Memo1->Count() - 4;
  // Sizes use decimal units and a German comma: 1200000 bytes divided by 1000000 give 1,2.
  // Dividing by 1048576 would give about 1,1.
  EXPECT_EQ(Form1->Memo1ToolTip(firstLine).toStdString(), "Gr\u00F6\u00DFe: 1,2 MB\nGe\u00E4ndert: 01.12.2026 14:03");
  // The same facts reach the keyboard, as the context menu's first line (an
  // inactive one), and a screen reader, as the log's description at the
  // caret.
  QMenu menu;
  Form1->Memo1ContextMenu(menu, firstLine);
  EXPECT_EQ(menu.actions().value(0)->text().toStdString(), "Gr\u00F6\u00DFe: 1,2 MB, Ge\u00E4ndert: 01.12.2026 14:03");
  EXPECT_FALSE(menu.actions().value(0)->isEnabled());
  // SetMemoCaret counts lines from one, so firstLine + 1 is the line at index firstLine. The
  // description expected below confirms it: 1,2 MB belongs to the first file, while the second has
  // four bytes.
  SetMemoCaret(Form1->Memo1, firstLine + 1, 1);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(Form1->Memo1)->text(QAccessible::Description).toStdString(),
            "Gr\u00F6\u00DFe: 1,2 MB\nGe\u00E4ndert: 01.12.2026 14:03");
  // Removed after the search, so the line is still in the log. The tooltip has to look at the disk
  // when asked instead of repeating what the search saw.
  std::filesystem::remove(second);
  EXPECT_EQ(Form1->Memo1ToolTip(firstLine + 1).toStdString(), "Nicht mehr vorhanden");
  EXPECT_EQ(Form1->Memo1ToolTip(firstLine + 3), "") << "\"Fertig.\" names no file";
  unsetenv("TZ");
  tzset();
}

// No source list is written, so each search ends after two lines, without "Fertig.". The second
// report is appended, and the first one stays.
TEST_F(MainWindow, SecondSearchFollowsTheFirst) {
  Form1->Suchen1->trigger();
  Form1->Suchen1->trigger();
  EXPECT_EQ(ReportLines(), (Lines{"Lade Quellenliste.", "Keine Verzeichnisquellen vorhanden.", "Lade Quellenliste.",
                                  "Keine Verzeichnisquellen vorhanden."}));
}

// The window keeps the folders' listings from one search to the next; a
// second search after files came and went reports them as a first would.
TEST_F(MainWindow, SecondSearchSeesTheFilesAddedAndRemovedSinceTheFirst) {
  TempDir tree;
  tree.WriteFile("c/daten/Bericht.doc");
  tree.WriteFile("c/daten/alt.txt");
  tree.WriteFile("d/backup/bericht.DOC");
  tree.WriteFile("d/backup/ALT.txt");
  WriteSourceList({tree / "c", tree / "d"});
  // Folders unchanged for two seconds are the ones whose listings are kept.
  std::this_thread::sleep_for(std::chrono::milliseconds(2200));
  Form1->show();
  Form1->Suchen1->trigger();
  // The log keeps both reports, so the length of the first one marks where the second begins.
  const size_t firstReport = ReportLines().size();
  // This leaves alt.txt without a partner, so its group must vanish, while the two new files must
  // form one. Listings kept from the first search would show the old state.
  std::filesystem::remove(tree / "d/backup/ALT.txt");
  tree.WriteFile("c/daten/notiz.txt");
  tree.WriteFile("d/backup/Notiz.TXT");
  Form1->Suchen1->trigger();
  const Lines all = ReportLines();
  Lines second(all.begin() + static_cast<std::ptrdiff_t>(firstReport), all.end());
  Lines expected{"Lade Quellenliste.",
                 "Durchsuche Verzeichnisse nach Dateien.",
                 "Dateidoppel werden gesucht.",
                 " ",
                 "<--------- Gleichnamige Dateien gefunden.",
                 "0: " + tree / "c/daten/Bericht.doc",
                 "1: " + tree / "d/backup/bericht.DOC",
                 " ",
                 "<--------- Gleichnamige Dateien gefunden.",
                 "0: " + tree / "c/daten/notiz.txt",
                 "1: " + tree / "d/backup/Notiz.TXT",
                 " ",
                 "Fertig."};
  // Both sides are sorted so that the order of the groups does not matter; the numbers before the
  // paths are still compared.
  std::sort(second.begin(), second.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(second, expected);
  // Bericht.doc, alt.txt, notiz.txt, bericht.DOC and Notiz.TXT make five. The first search met
  // four, so a counter that was not reset would stand at nine.
  EXPECT_EQ(Form1->Counters.FileCount, 5);
}

TEST_F(MainWindow, UnreadableSourceListIsShownInTheErrorBoxAndTheProgramGoesOn) {
  // Mode 0 does not stop root from opening a file, so the steps below only mean something for an
  // ordinary user.
  if (RanAsUnprivilegedUser()) return;
  WriteSourceList({"/tmp"});
  chmod(SourceList().c_str(), 0);
  // A marker text: finding it again afterwards shows that the failed search left the status bar
  // alone.
  Form1->StatusBar1->SetPanelText(0, "vorher");
  ShownBox shown;
  // Has to be set up before the trigger, which comes back only after the error box has been
  // answered.
  AnswerNextMessageBox(shown);
  Form1->Suchen1->trigger();
  EXPECT_EQ(shown.title.toStdString(), ApplicationTitle());
  EXPECT_EQ(shown.text.toStdString(), "Cannot open file " + SourceList() + ".");
  EXPECT_EQ(shown.icon, QMessageBox::Critical);
  EXPECT_EQ(ReportLines(), Lines{"Lade Quellenliste."});
  EXPECT_EQ(Form1->StatusBar1->PanelText(0), "vorher");
}

// Sends a key press to the main window, to be handled when the window next
// answers the window system: during a search, after the time in which the
// window repaints at most once has passed.
void PressDuringTheSearch(Qt::Key key) {
  // The wait also runs the event loop, so it must come before the posting; afterwards it would
  // deliver the key before the search begins. postEvent() only queues the events and takes
  // ownership of them, hence the bare new.
  QTest::qWait(50);
  QCoreApplication::postEvent(Form1, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
  QCoreApplication::postEvent(Form1, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

// Escape during a search stops it: the log says so, reports the files met,
// ends with "Abgebrochen." and so does status field 0. Other keys are
// dropped, and a search after the stop runs whole.
TEST_F(MainWindow, EscapeStopsASearchAndOtherKeysDoNot) {
  TempDir tree;
  tree.WriteFile("a/x.txt");
  tree.WriteFile("b/X.txt");
  for (int i = 0; i < 500; ++i) tree.WriteFile("viel/datei" + std::to_string(i));
  // The pair comes before the large folder, so both of its files have been met when the stop takes
  // effect and the group can still be reported.
  WriteSourceList({tree / "a", tree / "b", tree / "viel"});
  Form1->show();
  for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_A}) PressDuringTheSearch(key);
  Form1->Suchen1->trigger();
  const Lines whole = ReportLines();
  ASSERT_FALSE(whole.empty());
  EXPECT_EQ(whole.back(), "Fertig.");
  EXPECT_EQ(Form1->StatusBar1->PanelText(0), " Fertig.");

  PressDuringTheSearch(Qt::Key_Escape);
  Form1->Suchen1->trigger();
  const Lines both = ReportLines();
  const Lines stopped(both.begin() + static_cast<std::ptrdiff_t>(whole.size()), both.end());
  EXPECT_EQ(Lines(stopped.begin(), stopped.begin() + 3),
            (Lines{"Lade Quellenliste.", "Durchsuche Verzeichnisse nach Dateien.",
                   "Suche abgebrochen: nicht alle Verzeichnisse durchsucht."}));
  EXPECT_NE(std::find(stopped.begin(), stopped.end(), "0: " + tree / "a/x.txt"), stopped.end());
  EXPECT_EQ(Lines(stopped.end() - 2, stopped.end()), (Lines{" ", "Abgebrochen."}));
  EXPECT_EQ(Form1->StatusBar1->PanelText(0), " Abgebrochen.");
  // The tree holds 502 files, two in the pair and 500 in "viel"; a smaller count shows that the
  // walk really ended early.
  EXPECT_LT(Form1->Counters.FileCount, 502);

  Form1->Suchen1->trigger();
  const Lines again = ReportLines();
  // The third report must equal the first line for line, so nothing of the stop may carry over
  // into the next search.
  EXPECT_EQ(Lines(again.begin() + static_cast<std::ptrdiff_t>(both.size()), again.end()), whole);
}

// Closing the main window during a search stops it and ends the program
// as Beenden does, without a report.
TEST_F(MainWindow, ClosingTheWindowDuringASearchEndsTheProgram) {
  TempDir tree;
  for (int i = 0; i < 500; ++i) tree.WriteFile("viel/datei" + std::to_string(i));
  WriteSourceList({tree / "viel"});
  int hides = 0;
  Lines log;  // as the window shows it when it goes
  // The original handler is kept and called at the end of the replacement, because the settings
  // file checked at the end of the test is written on hiding.
  const auto formHide = Form1->OnHide;
  Form1->OnHide = [&] {
    ++hides;
    log = ReportLines();
    formHide();
  };
  // Runs as soon as Run() enters its loop. The close event is queued first and the search started
  // in the same callback, so the event can only be handled while the search is answering the
  // window system.
  QTimer::singleShot(0, [] {
    QCoreApplication::postEvent(Form1, new QCloseEvent);
    Form1->Suchen1->trigger();
  });
  EXPECT_EQ(application_->Run(), 0);
  EXPECT_EQ(hides, 1);
  EXPECT_EQ(Lines(log.begin(), log.begin() + 2),
            (Lines{"Lade Quellenliste.", "Durchsuche Verzeichnisse nach Dateien."}));
  EXPECT_EQ(std::find(log.begin(), log.end(), "Fertig."), log.end());
  EXPECT_EQ(std::find(log.begin(), log.end(), "Abgebrochen."), log.end());
  EXPECT_TRUE(std::filesystem::exists(Settings())) << "the window's place is saved";
}

TEST_F(MainWindow, BeendenEndsTheProgramWithExitCodeZeroAfterOneHide) {
  int hides = 0;
  const auto formHide = Form1->OnHide;
  Form1->OnHide = [&] {
    ++hides;
    formHide();
  };
  // The zero timer defers the command until Run() is processing events, so that it ends a running
  // loop.
  QTimer::singleShot(0, [] { Form1->Beenden1->trigger(); });
  EXPECT_EQ(application_->Run(), 0);
  EXPECT_EQ(hides, 1);
}

TEST_F(MainWindow, CloseBoxEndsTheProgramLikeBeenden) {
  int hides = 0;
  // Unlike the test above, this replaces the handler without calling the original, so only the
  // count of hidings is observed.
  Form1->OnHide = [&] { ++hides; };
  QTimer::singleShot(0, [] { Form1->close(); });
  EXPECT_EQ(application_->Run(), 0);
  EXPECT_EQ(hides, 1);
}

}  // namespace
}  // namespace zwirnel::testing

namespace zwirnel::testing {
namespace {

// Answers the confirmation with a key (Enter: its default button) or by
// clicking the button of that text, and records its text and buttons; the
// message that follows is closed with OK.
struct Confirmation {
  QString text;
  QStringList buttons;
};
void AnswerConfirmation(Confirmation& seen, const QString& click) {
  WhenModalShown([&seen, click](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) return;
    seen.text = box->text();
    for (QAbstractButton* button : box->buttons()) seen.buttons << button->text();
    QAbstractButton* chosen = nullptr;
    for (QAbstractButton* button : box->buttons()) {
      if (button->text() == click) chosen = button;
    }
    if (chosen == nullptr) {
      QTest::keyClick(box, Qt::Key_Return);
      return;
    }
    WhenModalShown([](QWidget* summary) {
      if (auto* message = qobject_cast<QMessageBox*>(summary)) message->button(QMessageBox::Ok)->click();
    });
    chosen->click();
  });
}

// "In den Papierkorb verschieben" on a report line: Enter cancels; the
// button moves the file into the home trash, strikes its line through
// (its text as the search wrote it; a screen reader hears the mark in the
// line's description) and shows it gone in the results window, until an
// undo there puts it back; the group's last member left needs a button of
// its own, named so.
TEST_F(MainWindow, ContextMenuMovesALinesFileToTheTrashAfterAsking) {
  TempDir tree;
  const std::string first = tree.WriteFile("a/x.txt", "eins");
  const std::string second = tree.WriteFile("b/x.txt", "zwei");
  setenv("XDG_DATA_HOME", (tree / "daten").c_str(), 1);
  WriteSourceList({tree / "a", tree / "b"});
  Form1->Suchen1->trigger();
  const int firstLine = Form1->Memo1->Count() - 4;
  ASSERT_EQ(Form1->Memo1->Line(firstLine), "0: " + first);
  const auto moveLine = [&](int line, const QString& click, Confirmation& seen) {
    QMenu menu;
    Form1->Memo1ContextMenu(menu, line);
    QAction* move = CommandOf(menu, "In den Papierkorb verschieben");
    ASSERT_NE(move, nullptr);
    AnswerConfirmation(seen, click);
    move->trigger();
  };
  Confirmation cancelled;
  moveLine(firstLine, {}, cancelled);
  EXPECT_TRUE(cancelled.text.contains(QString::fromStdString(first))) << cancelled.text.toStdString();
  EXPECT_TRUE(cancelled.text.contains("4 Bytes")) << cancelled.text.toStdString();
  EXPECT_TRUE(std::filesystem::exists(first)) << "Enter is Abbrechen";

  const std::string logText = Form1->Memo1->Text();
  const auto struck = [] {
    return Form1->Memo1->OnStruckThrough && Form1->Memo1->OnStruckThrough(Form1->Memo1->CaretLine());
  };
  const auto description = [] {
    return QAccessible::queryAccessibleInterface(Form1->Memo1)->text(QAccessible::Description).toStdString();
  };
  const auto shownGone = [] { return !ResultsWindow->Results().details->Facts(0).has_value(); };
  Form1->Memo1->SelectAndShow({firstLine, 0}, {firstLine, 0});
  EXPECT_FALSE(struck());
  ASSERT_TRUE(QTest::qWaitFor([] { return !ResultsWindow->LookingUp(); }));
  EXPECT_FALSE(shownGone());

  Confirmation moved;
  moveLine(firstLine, "In den Papierkorb &verschieben", moved);
  EXPECT_FALSE(std::filesystem::exists(first));
  EXPECT_EQ(ReadFileBytes(tree / "daten/Trash/files/x.txt"), "eins");
  EXPECT_TRUE(std::filesystem::exists(tree / "daten/Trash/info/x.txt.trashinfo"));
  EXPECT_TRUE(struck());
  EXPECT_EQ(description(), "In den Papierkorb verschoben");
  EXPECT_EQ(Form1->Memo1->Text(), logText);
  EXPECT_TRUE(shownGone());
  Form1->Memo1->SelectAndShow({firstLine + 1, 0}, {firstLine + 1, 0});
  EXPECT_FALSE(struck());
  EXPECT_NE(description(), "In den Papierkorb verschoben");

  WhenModalShown([](QWidget* summary) {
    if (auto* message = qobject_cast<QMessageBox*>(summary)) message->button(QMessageBox::Ok)->click();
  });
  ResultsWindow->Undo->click();
  EXPECT_EQ(ReadFileBytes(first), "eins");
  Form1->Memo1->SelectAndShow({firstLine, 0}, {firstLine, 0});
  EXPECT_FALSE(struck());
  EXPECT_FALSE(shownGone());
  moveLine(firstLine, "In den Papierkorb &verschieben", moved);
  ASSERT_FALSE(std::filesystem::exists(first));

  Confirmation last;
  moveLine(firstLine + 1, "In den Papierkorb &verschieben", last);
  EXPECT_TRUE(last.text.contains("letzte")) << last.text.toStdString();
  EXPECT_FALSE(last.buttons.contains("In den Papierkorb &verschieben"));
  EXPECT_TRUE(std::filesystem::exists(second)) << "the plain button is not offered for the last member";
  Confirmation lastMoved;
  moveLine(firstLine + 1, "Auch die letzte Datei &verschieben", lastMoved);
  EXPECT_FALSE(std::filesystem::exists(second));
  unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace zwirnel::testing
