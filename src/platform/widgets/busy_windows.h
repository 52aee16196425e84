#pragma once

class QWidget;

namespace zwirnel {

// While a long task runs inside an event handler (a search started from the
// menu), the program's windows take no input: keys, mouse, wheel, touch and
// tablet input, context menus, drops and requests to close a window that
// reach them meanwhile are dropped, not kept for later. What is not
// input (exposures, a window manager's ping, requests for the clipboard or
// from a screen reader) is still answered, each time the task calls
// AnswerWindowSystem, so the windows repaint and never look hung.
//
// Two requests are kept for the task, not carried out: Escape, which asks
// it to stop, and a request to close a window (close box, Alt+F4), which
// asks it to stop so that the window may close. The task takes them.
class BusyWindows {
 public:
  BusyWindows();
  BusyWindows(const BusyWindows&) = delete;
  BusyWindows& operator=(const BusyWindows&) = delete;
  ~BusyWindows();

  // Handles the events that wait for the program, dropping input. Does
  // nothing while no BusyWindows lives: outside a long task the event loop
  // handles them, input with them.
  static void AnswerWindowSystem();

  // Whether Escape was pressed since the task last asked.
  static bool TakeStopRequest();

  // The window the user asked to close since the task last asked, or null.
  static QWidget* TakeCloseRequest();
};

}  // namespace zwirnel
