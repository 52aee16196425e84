/*
 * Checks how each window's place is stored in the settings file when it hides and applied when it
 * shows. Every window has its own section with CoordX and CoordY, and an edge without a usable
 * value keeps its design position. Tests prepare or read the file's bytes directly, then show
 * Form1 or open the two dialogs through their menu commands. ShutDown() and StartUpAgain() stand
 * for the end of one run and the start of the next, with the settings file kept in between.
 */
#include <sys/stat.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "support/modal_answer.h"
#include "support/temp_dir.h"
#include "zwirnel_fixture.h"

namespace zwirnel::testing {
namespace {

using WindowPlacement = ZwirnelTest;

QPoint PositionOf(const TForm* window) { return {window->Left(), window->Top()}; }

// Opens the sources dialog and closes it again with "Abbrechen".
void OpenAndCancelSourcesDialog() {
  WhenModalShown([](QWidget*) { Form2->Button5->click(); });
  Form1->Quellen1->trigger();
}

// Runs the menu command that shows dialog modally, closes it with its
// closing button, and returns where the dialog stood while it was shown.
QPoint ShownPosition(QAction* command, TForm* dialog, QPushButton* closingButton) {
  QPoint shownAt;
  // The position is read while the dialog is open, before the click closes it. Capturing by
  // reference works because the trigger returns only after this callback has run.
  WhenModalShown([&](QWidget*) {
    shownAt = PositionOf(dialog);
    closingButton->click();
  });
  command->trigger();
  return shownAt;
}

QPoint SourcesDialogPosition() { return ShownPosition(Form1->Quellen1, Form2, Form2->Button5); }
QPoint AboutWindowPosition() { return ShownPosition(Form1->ber1, FMueber, FMueber->Button1); }

TEST_F(WindowPlacement, WithoutSettingsEveryWindowOpensAtItsDesignPosition) {
  Form1->show();
  EXPECT_EQ(PositionOf(Form1), QPoint(192, 114));
  EXPECT_EQ(SourcesDialogPosition(), QPoint(460, 123));
  EXPECT_EQ(AboutWindowPosition(), QPoint(208, 254));
}

TEST_F(WindowPlacement, FirstHidingsWriteTheWorkedExample) {
  Form1->show();
  OpenAndCancelSourcesDialog();
  // The dialog hides first, so its section comes first; Form1 is added on shutdown after a blank
  // line.
  EXPECT_EQ(ReadFileBytes(Settings()), "[Window->Form2]\r\nCoordX=460\r\nCoordY=123\r\n");
  ShutDown();
  EXPECT_EQ(ReadFileBytes(Settings()),
            "[Window->Form2]\r\nCoordX=460\r\nCoordY=123\r\n\r\n[Window->Form1]\r\nCoordX=192\r\nCoordY=114\r\n");
}

TEST_F(WindowPlacement, PositionsComeBackAtTheNextStart) {
  Form1->show();
  Form1->SetLeft(300);
  Form1->SetTop(200);
  // The window is closed from inside Run(), so the program ends by itself and the moved position
  // is stored on the way.
  QTimer::singleShot(0, [] { Form1->close(); });
  application_->Run();
  ShutDown();

  StartUpAgain();
  Form1->show();
  EXPECT_EQ(PositionOf(Form1), QPoint(300, 200));
}

TEST_F(WindowPlacement, StoredValuesThatDoNotCountLeaveTheEdge) {
  // Zero does not count as a position, and neither does "-0". "  $64" is hexadecimal after skipped
  // blanks, so the top becomes 100. "1x" is not a number, and 2147483648 is one more than a signed
  // 32-bit integer holds, so Form2 keeps 460 and 123.
  std::ofstream(Settings(), std::ios::binary) << "[Window->Form1]\r\nCoordX=0\r\nCoordY=  $64\r\n"
                                                 "[Window->Form2]\r\nCoordX=1x\r\nCoordY=2147483648\r\n"
                                                 "[Window->FMueber]\r\nCoordX=40\r\nCoordY=-0\r\n";
  Form1->show();
  EXPECT_EQ(PositionOf(Form1), QPoint(192, 100));
  EXPECT_EQ(SourcesDialogPosition(), QPoint(460, 123));
  EXPECT_EQ(AboutWindowPosition(), QPoint(40, 254)) << "each edge is read and applied on its own";
}

// A stored position that leaves no part of a window's top edge on a screen
// (a monitor unplugged, a hand-edited file) is not used; any other is.
TEST_F(WindowPlacement, WindowOffEveryScreenOpensAtItsDesignPosition) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // right() and bottom() are the last column and row still on the screen. On 1920 by 1080, Form2
  // gets 1909 and 1079, which leaves eleven columns of its top edge visible, while FMueber gets
  // 1920, the first column outside.
  std::ofstream(Settings(), std::ios::binary)
      << "[Window->Form1]\r\nCoordX=5000\r\nCoordY=5000\r\n"
      << "[Window->Form2]\r\nCoordX=" << screen.right() - 10 << "\r\nCoordY=" << screen.bottom() << "\r\n"
      << "[Window->FMueber]\r\nCoordX=" << screen.right() + 1 << "\r\nCoordY=10\r\n";
  Form1->show();
  EXPECT_EQ(PositionOf(Form1), QPoint(192, 114));
  EXPECT_EQ(SourcesDialogPosition(), QPoint(screen.right() - 10, screen.bottom()))
      << "a part of the top edge is on the screen";
  EXPECT_EQ(AboutWindowPosition(), QPoint(208, 254));
}

TEST_F(WindowPlacement, ReadOnlySettingsFileGivesAccessDeniedAtEveryHiding) {
  std::ofstream(Settings(), std::ios::binary) << "[Window->Form2]\r\nCoordX=500\r\nCoordY=150\r\n";
  chmod(Settings().c_str(), 0444);
  // Opened twice because the message has to come at each hiding, not just the first. One box per
  // round also shows that reading the position raised none.
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    MessageBoxCounter boxes;
    EXPECT_EQ(SourcesDialogPosition(), QPoint(500, 150));
    EXPECT_EQ(boxes.count, 1);
    EXPECT_EQ(boxes.lastText, "File access denied.");
    EXPECT_EQ(ReadFileBytes(Settings()), "[Window->Form2]\r\nCoordX=500\r\nCoordY=150\r\n");
  }
}

TEST_F(WindowPlacement, SettingsFileThatCannotBeReadFailsAtShowingOnly) {
  if (RanAsUnprivilegedUser()) return;
  std::ofstream(Settings(), std::ios::binary) << "[Window->Form1]\r\nCoordX=300\r\nCoordY=200\r\n";
  // With mode 0 even reading fails, so the message already comes at showing, and the window still
  // opens at its design position.
  chmod(Settings().c_str(), 0);
  ShownBox shown;
  AnswerNextMessageBox(shown);
  Form1->show();
  EXPECT_EQ(shown.text.toStdString(), "File access denied.");
  EXPECT_EQ(PositionOf(Form1), QPoint(192, 114));
  EXPECT_TRUE(Form1->isVisible());
  // Counts from here on, so the box already answered at showing is not included.
  MessageBoxCounter boxes;
  ShutDown();
  EXPECT_EQ(boxes.count, 0) << "hiding shows nothing when the file cannot be opened";
}

}  // namespace
}  // namespace zwirnel::testing
