#include "platform/widgets/busy_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace zwirnel {
namespace {

// A window with a field and a button, shown and active.
class InputWindow : public QWidget {
 public:
  InputWindow() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(field);
    layout->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    show();
    activateWindow();
    field->setFocus();
    EXPECT_TRUE(QTest::qWaitForWindowActive(this));
  }

  QLineEdit* field = new QLineEdit;
  QPushButton* button = new QPushButton("Los");
  int clicks = 0;
};

// Keys, clicks and requests to close given while the windows are busy are
// dropped, not handled once they are no longer busy.
TEST(BusyWindows, InputGivenMeanwhileIsDroppedNotKept) {
  InputWindow window;
  {
    const BusyWindows busy;
    QTest::keyClicks(window.field, "abc");
    QTest::mouseClick(window.button, Qt::LeftButton);
    window.close();  // as the window manager's close button asks it
    BusyWindows::AnswerWindowSystem();
  }
  QApplication::processEvents();
  EXPECT_EQ(window.field->text(), "");
  EXPECT_EQ(window.clicks, 0);
  EXPECT_TRUE(window.isVisible());

  QTest::keyClicks(window.field, "x");
  QTest::mouseClick(window.button, Qt::LeftButton);
  EXPECT_EQ(window.field->text(), "x");
  EXPECT_EQ(window.clicks, 1);
}

// What waits and is not input is handled at once while busy, and only
// then: outside a long task the event loop handles it, input with it.
TEST(BusyWindows, WhatIsNotInputIsAnsweredOnlyWhileBusy) {
  bool timerRan = false;
  QTimer::singleShot(0, [&] { timerRan = true; });
  BusyWindows::AnswerWindowSystem();
  EXPECT_FALSE(timerRan);
  {
    const BusyWindows busy;
    const BusyWindows nested;
    BusyWindows::AnswerWindowSystem();
    EXPECT_TRUE(timerRan);
  }
}

// Of the input dropped while busy, Escape and a request to close a window
// are kept for the task, each taken once; other keys ask for nothing.
TEST(BusyWindows, EscapeAndCloseRequestsAreKeptForTheTask) {
  InputWindow window;
  const BusyWindows busy;
  QTest::keyClicks(window.field, " a");
  QTest::keyClick(window.field, Qt::Key_Return);
  EXPECT_FALSE(BusyWindows::TakeStopRequest());
  EXPECT_EQ(BusyWindows::TakeCloseRequest(), nullptr);
  QTest::keyClick(window.field, Qt::Key_Escape);
  EXPECT_TRUE(BusyWindows::TakeStopRequest());
  EXPECT_FALSE(BusyWindows::TakeStopRequest());
  window.close();
  EXPECT_EQ(BusyWindows::TakeCloseRequest(), &window);
  EXPECT_EQ(BusyWindows::TakeCloseRequest(), nullptr);
  EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace zwirnel
