#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <string>

namespace zwirnel::testing {

// Runs answer on the window that is modal at that moment, as soon as one is
// shown; used to close message boxes and dialogs that block the test.
inline void WhenModalShown(std::function<void(QWidget*)> answer) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, answer] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      answer(modal);
    }
  });
  timer->start(5);
}

// What an error box showed.
struct ShownBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Closes the next message box with OK and records what it showed.
inline void AnswerNextMessageBox(ShownBox& shown) {
  WhenModalShown([&shown](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) return;
    shown = {box->windowTitle(), box->text(), box->icon()};
    box->button(QMessageBox::Ok)->click();
  });
}

}  // namespace zwirnel::testing

namespace zwirnel::testing {

// While it lives, closes every message box that shows, counts them and
// keeps the text of the last one.
class MessageBoxCounter {
 public:
  MessageBoxCounter() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        ++count;
        lastText = box->text().toStdString();
        box->button(QMessageBox::Ok)->click();
      }
    });
    timer_.start(5);
  }

  int count = 0;
  std::string lastText;

 private:
  QTimer timer_;
};

}  // namespace zwirnel::testing
