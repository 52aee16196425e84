/*
 * Holds user input back with an event filter on the whole application while at least one
 * BusyWindows lives. The scopes share one counter: the outermost installs the filter and the last
 * to end removes it. AnswerWindowSystem sends waiting events through that filter, which notes
 * Escape and close requests in shared variables until the Take functions read and clear them.
 */
#include "busy_windows.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <utility>

namespace zwirnel {

namespace {

bool IsUserInput(const QEvent& event) {
  switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:  // a window manager's close request takes the same way
      return true;
    default: return false;
  }
}

// The widget of a top-level window, whether the event went to the window
// or to the widget.
QWidget* TopLevelWidgetOf(QObject* receiver) {
  if (auto* widget = qobject_cast<QWidget*>(receiver)) return widget->window();
  for (QWidget* topLevel : QApplication::topLevelWidgets()) {
    if (topLevel->windowHandle() == receiver) return topLevel;
  }
  return nullptr;
}

bool stopRequested = false;
// A QPointer turns null by itself if the window is destroyed before the request is taken.
QPointer<QWidget> closeRequested;

class InputDropper : public QObject {
 protected:
  // Sees events before their receiver does. Returning true ends the delivery, so Escape and Close
  // are noted here and still dropped.
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      stopRequested = true;
    } else if (event->type() == QEvent::Close) {
      if (QWidget* window = TopLevelWidgetOf(receiver)) closeRequested = window;
    }
    return IsUserInput(*event);
  }
};

std::unique_ptr<InputDropper> activeDropper;
int busyScopes = 0;

}  // namespace

BusyWindows::BusyWindows() {
  // A nested scope leaves the filter and the requests noted so far untouched; only the outermost
  // clears what an earlier task left behind.
  if (busyScopes++ > 0) return;
  stopRequested = false;
  closeRequested = nullptr;
  activeDropper = std::make_unique<InputDropper>();
  QCoreApplication::instance()->installEventFilter(activeDropper.get());
}

BusyWindows::~BusyWindows() {
  if (--busyScopes > 0) return;
  // Destroying the filter object also takes it off the application, so input flows again from here
  // on.
  activeDropper.reset();
}

void BusyWindows::AnswerWindowSystem() {
  if (busyScopes > 0) QCoreApplication::processEvents();
}

bool BusyWindows::TakeStopRequest() { return std::exchange(stopRequested, false); }

QWidget* BusyWindows::TakeCloseRequest() {
  QWidget* window = closeRequested;
  closeRequested = nullptr;
  return window;
}

}  // namespace zwirnel
