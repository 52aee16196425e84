/*
 * Drives the dialog that edits the list of source folders through clicks, keys and menu actions,
 * and checks what reaches the list box and the stored file. Some cases load Form2 straight from
 * the file and press its buttons. Others trigger the command on Form1, where the dialog is modal
 * and a handler installed beforehand does the work and closes it. The folder browser is replaced
 * by a function that gives a set answer and records what it was passed.
 */
#include <sys/stat.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <filesystem>

#include "platform/files/file_system.h"
#include "platform/widgets/folder_browser.h"
#include "support/modal_answer.h"
#include "support/temp_dir.h"
#include "zwirnel_fixture.h"

namespace zwirnel::testing {
namespace {

using Lines = std::vector<std::string>;

class SourcesDialog : public ZwirnelTest {
 protected:
  void TearDown() override {
    // The installed function holds a pointer to this fixture, so it is taken out before the
    // fixture is destroyed.
    SetFolderBrowser({});
    ZwirnelTest::TearDown();
  }

  // The folder browser answers with folder, or cancels when it is empty.
  void BrowserChooses(const std::string& folder) {
    // chosen carries the starting folder in and the answer out, so it is recorded before it is
    // overwritten. folder is captured by value because the function runs after this method has
    // returned.
    SetFolderBrowser([this, folder](const std::string& title, const std::string& root, std::string& chosen) {
      browserTitle_ = title;
      browserRoot_ = root;
      browserStarts_.push_back(chosen);
      if (folder.empty()) return false;
      chosen = folder;
      return true;
    });
  }

  // Runs "Datenquellen", lets edit act on the shown dialog, then presses end.
  void RunCommand(const std::function<void()>& edit, QPushButton* TForm2::*end) {
    // Installed before the trigger, because trigger() does not return until the dialog has closed.
    // A failed ASSERT inside edit leaves only edit, so end is still pressed.
    WhenModalShown([edit, end](QWidget*) {
      edit();
      (Form2->*end)->click();
    });
    Form1->Quellen1->trigger();
  }

  std::string browserTitle_, browserRoot_;
  Lines browserStarts_;  // where the browser opened, each time
};

// A screen reader hears what the buttons do, not "+" and "-", and knows the
// windows as the main frame and its dialogs.
TEST_F(SourcesDialog, ButtonsAndWindowsAreNamedForAScreenReader) {
  EXPECT_EQ(QAccessible::queryAccessibleInterface(Form2->Button1)->text(QAccessible::Name),
            QString::fromUtf8("Ordner hinzuf\u00FCgen"));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(Form2->Button3)->text(QAccessible::Name), "Ordner entfernen");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(Form1)->role(), QAccessible::Window);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(Form2)->role(), QAccessible::Dialog);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(FMueber)->role(), QAccessible::Dialog);
}

// Names are compared with their closing slash: /d/data becomes /d/data/, which begins
// /d/data/fotos/ but not /d/data2/. With /d/data/fotos/, /d/ and /d/data/musik/ listed, choosing
// /d/data removes the first entry, then meets /d/, which already contains it. The walk ends there,
// so musik stays and nothing is added.
TEST_F(SourcesDialog, AddingAFolderFollowsTheNestingRules) {
  struct {
    const char* name;
    Lines listed;
    std::string chosen;
    Lines after;
  } specs[] = {
      {"entries under the folder are deleted",
       {"/d/data/fotos/", "/d/data/musik/", "/e/"},
       "/d/data",
       {"/e/", "/d/data/"}},
      {"folder inside an entry is not added", {"/d/data/"}, "/d/data/fotos", {"/d/data/"}},
      {"listed folder moves to the end", {"/d/data/", "/e/x/"}, "/d/data", {"/e/x/", "/d/data/"}},
      {"a longer name is not inside", {"/d/data/"}, "/d/data2", {"/d/data/", "/d/data2/"}},
      {"the root takes everything", {"/d/data/", "/e/"}, "/", {"/"}},
      {"letter case counts", {"/D/DATA/"}, "/d/data/fotos", {"/D/DATA/", "/d/data/fotos/"}},
      {"same letters, other case", {"/D/DATA/"}, "/d/data", {"/D/DATA/", "/d/data/"}},
      {"deletions before the stop stay",
       {"/d/data/fotos/", "/d/", "/d/data/musik/"},
       "/d/data",
       {"/d/", "/d/data/musik/"}},
      {"trailing slash kept single", {}, "/d/data/", {"/d/data/"}},
      {"cancel changes nothing", {"/a/"}, "", {"/a/"}},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    WriteSourceList(spec.listed);
    // Loading replaces the list with the file's entries, so no case builds on the one before.
    Form2->Laden();
    BrowserChooses(spec.chosen);
    Form2->Button1->click();
    EXPECT_EQ(Form2->ListBox1->Items(), spec.after);
  }
  EXPECT_EQ(browserTitle_, "Bitte w\u00E4hlen Sie eine Datenquelle.");
  EXPECT_EQ(browserRoot_, "");
}

// The browser first opens in the program's folder (the tests' own, which
// the user may write), then each time where a folder was chosen last; a
// cancel leaves that as it was.
TEST_F(SourcesDialog, BrowserOpensWhereAFolderWasChosenLast) {
  Form2->Laden();
  // The start follows the choice, not the list: /d/data/fotos lies inside the listed /d/data/ and
  // is not added, yet the fifth call opens there. The third call opens in /d/data because the
  // second was cancelled.
  for (const std::string chosen : {"/d/data", "", "/e/x/", "/d/data/fotos", ""}) {
    BrowserChooses(chosen);
    Form2->Button1->click();
  }
  EXPECT_EQ(browserStarts_, (Lines{ExtractFilePath(ExecutablePath()), "/d/data", "/d/data", "/e/x/", "/d/data/fotos"}));
}

TEST_F(SourcesDialog, SpeichernWritesTheListAndAbbrechenLeavesTheFileAsItWas) {
  // The blank after /Daten/ is part of the entry and has to survive loading and saving.
  WriteSourceList({"/alt/", "/Daten/ "});
  const std::string before = ReadFileBytes(SourceList());
  BrowserChooses("/neu");
  RunCommand([] { Form2->Button1->click(); }, &TForm2::Button5);
  EXPECT_EQ(ReadFileBytes(SourceList()), before);
  // The second opening must show the file's entries again, without the /neu/ that was added and
  // dropped in the first.
  RunCommand([] { EXPECT_EQ(Form2->ListBox1->Items(), (Lines{"/alt/", "/Daten/ "})); }, &TForm2::Button5);
  RunCommand([] { Form2->Button1->click(); }, &TForm2::Button4);
  EXPECT_EQ(ReadFileBytes(SourceList()), "/alt/\r\n/Daten/ \r\n/neu/\r\n");
}

TEST_F(SourcesDialog, NoFileIsCreatedBeforeSpeichernAndAnEmptyListSavesZeroBytes) {
  RunCommand([] { EXPECT_EQ(Form2->ListBox1->Count(), 0); }, &TForm2::Button5);
  EXPECT_FALSE(std::filesystem::exists(SourceList()));
  // Closing the window itself has to count as a cancel too, so this handler presses no button.
  WhenModalShown([](QWidget*) { Form2->close(); });
  Form1->Quellen1->trigger();
  EXPECT_FALSE(std::filesystem::exists(SourceList()));
  RunCommand([] {}, &TForm2::Button4);
  EXPECT_TRUE(std::filesystem::exists(SourceList()));
  EXPECT_EQ(ReadFileBytes(SourceList()), "");
}

TEST_F(SourcesDialog, MinusAndTheDeleteKeyRemoveTheSelectedEntryOnly) {
  WriteSourceList({"/a/", "/b/", "/c/"});
  Form2->Laden();
  Form2->show();
  Form2->ListBox1->clearSelection();
  Form2->Button3->click();
  QTest::keyClick(Form2->ListBox1, Qt::Key_Delete);
  EXPECT_EQ(Form2->ListBox1->Count(), 3) << "nothing selected, nothing deleted";
  Form2->ListBox1->SetItemIndex(1);
  Form2->Button3->click();
  EXPECT_EQ(Form2->ListBox1->Items(), (Lines{"/a/", "/c/"}));
  Form2->ListBox1->SetItemIndex(0);
  // Delete has to work with Shift and Ctrl held as well; here it takes /a/ at index 0 and leaves
  // /c/.
  QTest::keyClick(Form2->ListBox1, Qt::Key_Delete, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(Form2->ListBox1->Items(), Lines{"/c/"});
  EXPECT_EQ(Form2->ListBox1->visualItemRect(Form2->ListBox1->item(0)).height(), 13);
  SavePicture(Form2, "sources_dialog.png");
  Form2->hide();
}

// By keys alone: Tab into the list marks its first folder, and Delete then
// removes that folder, which "Speichern" leaves out of the file.
TEST_F(SourcesDialog, TabIntoTheListAndDeleteRemoveTheFolderItMarks) {
  WriteSourceList({"/a/", "/b/", "/c/"});
  RunCommand(
      [] {
        Form2->activateWindow();
        // Keyboard focus is held only in an active window, so focusWidget() and hasFocus() below
        // depend on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form2));
        Form2->Button5->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(Form2->ListBox1->hasFocus());
        EXPECT_EQ(Form2->ListBox1->currentRow(), 0) << "the focus frame on the first folder";
        QTest::keyClick(Form2->ListBox1, Qt::Key_Delete);
        EXPECT_EQ(Form2->ListBox1->Items(), (Lines{"/b/", "/c/"}));
        EXPECT_EQ(Form2->ListBox1->ItemIndex(), Form2->ListBox1->currentRow()) << "the frame moved on, selected";
      },
      &TForm2::Button4);
  EXPECT_EQ(ReadFileBytes(SourceList()), "/b/\r\n/c/\r\n");
}

TEST_F(SourcesDialog, ControlsStandInsideTheGroupBoxFrame) {
  const TGroupBox* box = Form2->GroupBox1;
  // Leaves one pixel at each side for the frame: a box 200 wide and 100 high with FrameTop() 6
  // gives x 1 to 198 and y 7 to 98. geometry() is relative to the parent, so the comparison needs
  // the controls to be children of the box.
  const QRect inside(1, box->FrameTop() + 1, box->width() - 2, box->height() - box->FrameTop() - 2);
  for (const QWidget* control : {static_cast<QWidget*>(Form2->ListBox1), static_cast<QWidget*>(Form2->Button1),
                                 static_cast<QWidget*>(Form2->Button3)}) {
    EXPECT_TRUE(inside.contains(control->geometry())) << control->geometry().y() << " below " << inside.y();
  }
}

TEST_F(SourcesDialog, UnreadableSourceListStopsTheCommandBeforeTheDialogShows) {
  // Root may read a file whatever its mode, so as root the case runs in a child process and this
  // one stops here.
  if (RanAsUnprivilegedUser()) return;
  WriteSourceList({"/a/"});
  chmod(SourceList().c_str(), 0);
  ShownBox shown;
  AnswerNextMessageBox(shown);
  Form1->Quellen1->trigger();
  EXPECT_EQ(shown.text.toStdString(), "Cannot open file " + SourceList() + ".");
  EXPECT_FALSE(Form2->isVisible());
}

TEST_F(SourcesDialog, ReadOnlySourceListIsReportedAfterTheDialogClosedAndKeepsItsContent) {
  if (RanAsUnprivilegedUser()) return;
  WriteSourceList({"/a/"});
  // Mode 0444 still lets the dialog load the list, so the failure comes only when saving.
  chmod(SourceList().c_str(), 0444);
  ShownBox shown;
  RunCommand(
      [&shown] {
        Form2->ListBox1->Clear();
        AnswerNextMessageBox(shown);
      },
      &TForm2::Button4);
  EXPECT_EQ(shown.text.toStdString(), "Cannot create file " + SourceList() + ".");
  EXPECT_FALSE(Form2->isVisible());
  EXPECT_EQ(ReadFileBytes(SourceList()), "/a/\r\n");
}

TEST_F(SourcesDialog, FoldersAddedAndSavedAreSearched) {
  TempDir tree;
  tree.WriteFile("eins/Brief.txt");
  tree.WriteFile("zwei/brief.TXT");
  RunCommand(
      [&] {
        BrowserChooses(tree / "eins");
        Form2->Button1->click();
        BrowserChooses(tree / "zwei");
        Form2->Button1->click();
      },
      &TForm2::Button4);
  Form1->Suchen1->trigger();
  const Lines report = ReportLines();
  // Stops before the indexing below could run past the end. The two file names differ in letter
  // case, yet both are found, numbered in the order their folders were added.
  ASSERT_EQ(report.size(), 9u);
  EXPECT_EQ(report[5], "0: " + tree / "eins/Brief.txt");
  EXPECT_EQ(report[6], "1: " + tree / "zwei/brief.TXT");
}

}  // namespace
}  // namespace zwirnel::testing
