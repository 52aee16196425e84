/*
 * Drives the about window by clicks, keys, its close box and a screen reader's action, and checks
 * its text, size, modal result and the addresses it asks the desktop to open. A modal opening
 * holds the test up until the window closes, so those tests first hand WhenModalShown the action
 * to run inside it and only then open it. The link tests show the window without blocking and keep
 * an AddressCatcher alive, which records https addresses in place of the desktop.
 */
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDesktopServices>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "address_catcher.h"
#include "support/modal_answer.h"
#include "zwirnel_fixture.h"

namespace zwirnel::testing {
namespace {

using AboutWindow = ZwirnelTest;

// Copies the lines into strings of its own, so a list taken earlier can be compared with the
// memo's later state.
std::vector<std::string> AboutLines() {
  std::vector<std::string> lines;
  for (int i = 0; i < FMueber->Memo1->Count(); ++i) lines.push_back(FMueber->Memo1->Line(i));
  return lines;
}

TEST_F(AboutWindow, TextAndCaptionAfterStartUp) {
  // Whole lines are compared, so the blanks at line ends and the double blank after "doch" count
  // too.
  EXPECT_EQ(AboutLines(), (std::vector<std::string>{
                              "KALMIR\u00AE Software GmbH",
                              "Niederlassung Nord",
                              "Postfach 10 20 30",
                              "20095 Hamburg, Hamburg",
                              "Deutschland",
                              "",
                              "Zwirnel V1.0.2.0",
                              "",
                              "Wie immer programmiert nach bestem Gewissen - ",
                              "doch  die Benutzung dieses Tools geschieht auf eigene Gefahr ",
                              "hin.",
                              "",
                              "Hilfe, Fragen und weitere Werkzeuge finden Sie",
                              "in der KALMIR\u00AE Anwenderforum ",
                              "https://forum.kalmir.example/ ",
                          }));
  EXPECT_EQ(FMueber->Caption(), "KALMIR\u00AE Zwirnel 1.0.2.0");
}

TEST_F(AboutWindow, ShowsTheSameTextAtEveryOpeningAndClosesByItsButton) {
  const auto before = AboutLines();
  // The second round would show text added again or state left over from the first opening.
  for (int opening = 0; opening < 2; ++opening) {
    WhenModalShown([](QWidget*) { FMueber->Button1->click(); });
    Form1->ber1->trigger();
    EXPECT_FALSE(FMueber->isVisible());
  }
  EXPECT_EQ(AboutLines(), before);
}

TEST_F(AboutWindow, EnterAtTheFirstOpeningClosesItAndEscapeDoesNot) {
  WhenModalShown([](QWidget* modal) {
    QTest::keyClick(modal, Qt::Key_Escape);
    EXPECT_TRUE(FMueber->isVisible());
    // The test sets no focus itself: the button must have it from the opening, or Return would go
    // elsewhere.
    EXPECT_EQ(QApplication::focusWidget(), FMueber->Button1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  EXPECT_EQ(FMueber->ShowModal(), TModalResult::mrCancel);
}

TEST_F(AboutWindow, CloseBoxEndsIt) {
  WhenModalShown([](QWidget*) { FMueber->close(); });
  EXPECT_EQ(FMueber->ShowModal(), TModalResult::mrCancel);
  EXPECT_FALSE(FMueber->isVisible());
}

TEST_F(AboutWindow, KeepsItsSizeOnAResizeRequest) {
  FMueber->show();
  const QSize size = FMueber->size();
  FMueber->resize(900, 500);
  FMueber->FormResize();
  EXPECT_EQ(FMueber->size(), size);
  // The check above would hold for any constant size; this one pins the client area to 696 by 289.
  EXPECT_EQ(FMueber->Client()->size(), QSize(696, 289));
  SavePicture(FMueber, "about_window.png");
}

TEST_F(AboutWindow, LinkOpensTheHomePageOnceAndTheWindowStaysOpen) {
  AddressCatcher catcher;
  FMueber->show();
  QTest::mouseClick(FMueber->Label1, Qt::LeftButton);
  EXPECT_EQ(catcher.opened, QStringList{"https://www.kalmir.example/"});
  EXPECT_TRUE(FMueber->isVisible());
  // The catcher still holds the first address, so a size of 1 means this click added none.
  QTest::mouseClick(FMueber->Image1, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(catcher.opened.size(), 1) << "a click elsewhere on the picture does nothing";
}

TEST_F(AboutWindow, OnlyAPressAndAReleaseOverTheLinkOpenIt) {
  AddressCatcher catcher;
  FMueber->show();
  // Relative to the label: 30 pixels past its width, at half its height.
  const QPoint outside(FMueber->Label1->width() + 30, FMueber->Label1->height() / 2);
  QTest::mousePress(FMueber->Label1, Qt::LeftButton);
  QTest::mouseRelease(FMueber->Label1, Qt::LeftButton, {}, outside);
  // The release outside has ended the press, so this one must not count as the second half of a
  // click.
  QTest::mouseRelease(FMueber->Label1, Qt::LeftButton);
  QTest::mouseClick(FMueber->Label1, Qt::RightButton);
  EXPECT_TRUE(catcher.opened.isEmpty()) << "pressed, moved off and released; released alone; right button";
}

// Without a mouse: Tab reaches the link after the button and the memo, and
// Enter or Space opens it; a screen reader knows it as a link and opens it
// by its press action.
TEST_F(AboutWindow, LinkByKeyboardAndScreenReader) {
  AddressCatcher catcher;
  FMueber->show();
  FMueber->activateWindow();
  // A widget has the keyboard focus only in the active window, so the focus checks below depend on
  // this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(FMueber));
  FMueber->Button1->setFocus();
  QTest::keyClick(FMueber->Button1, Qt::Key_Tab);
  EXPECT_TRUE(FMueber->Memo1->hasFocus());
  QTest::keyClick(FMueber->Memo1, Qt::Key_Tab);
  ASSERT_TRUE(FMueber->Label1->hasFocus());
  EXPECT_TRUE(FMueber->Label1->font().underline()) << "the focus shows";
  QTest::keyClick(FMueber->Label1, Qt::Key_Return);
  QTest::keyClick(FMueber->Label1, Qt::Key_Space);
  // One address for each key; the press action below brings the count to 3.
  EXPECT_EQ(catcher.opened, (QStringList{"https://www.kalmir.example/", "https://www.kalmir.example/"}));

  // Qt keeps and frees this interface, so the test must not delete it.
  QAccessibleInterface* link = QAccessible::queryAccessibleInterface(FMueber->Label1);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->role(), QAccessible::Link);
  EXPECT_EQ(link->text(QAccessible::Name), "https://www.kalmir.example/");
  ASSERT_NE(link->actionInterface(), nullptr);
  link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(catcher.opened.size(), 3);

  // The casts give both elements one type, which a braced list in a range-for needs.
  for (QWidget* named : {static_cast<QWidget*>(FMueber->Image1), static_cast<QWidget*>(FMueber->Memo1)}) {
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(named)->text(QAccessible::Name).isEmpty())
        << "the picture and the text are named";
  }
}

TEST_F(AboutWindow, PictureIsDrawnUnscaledAndCutTo255Rows) {
  EXPECT_EQ(FMueber->Image1->size(), QSize(310, 255));
  // The pixmap keeps its 260 rows while the widget shows 255, so five are cut off; equal widths of
  // 310 fit a picture drawn unscaled.
  EXPECT_EQ(FMueber->Image1->pixmap().size(), QSize(310, 260));
}

}  // namespace
}  // namespace zwirnel::testing
