#include "busy_windows.h"

#include <QCoreApplication>
#include <QEvent>
#include <memory>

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

class InputDropper : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override { return IsUserInput(*event); }
};

std::unique_ptr<InputDropper> activeDropper;
int busyScopes = 0;

}  // namespace

BusyWindows::BusyWindows() {
  if (busyScopes++ > 0) return;
  activeDropper = std::make_unique<InputDropper>();
  QCoreApplication::instance()->installEventFilter(activeDropper.get());
}

BusyWindows::~BusyWindows() {
  if (--busyScopes > 0) return;
  activeDropper.reset();
}

void BusyWindows::AnswerWindowSystem() {
  if (busyScopes > 0) QCoreApplication::processEvents();
}

}  // namespace zwirnel
