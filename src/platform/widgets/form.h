#pragma once

#include <QWidget>
#include <chrono>
#include <functional>
#include <string>

#include "coarse_clock.h"

class QEventLoop;
class QMenuBar;
class QVBoxLayout;

namespace zwirnel {

enum class TModalResult { mrNone, mrOk, mrCancel };

// A top-level window laid out in pixels: an optional menu bar above a client
// area in which the controls stand at fixed places. The show handler runs
// before the window becomes visible, the hide handler whenever it is hidden
// (not when it is minimised); what they raise is shown by the default error
// display, and the window is shown or hidden all the same. A window that the
// show handler leaves where no part of its top edge is on any screen (a
// monitor unplugged) opens at its design position instead.
class TForm : public QWidget {
 public:
  TForm(std::string name, int left, int top);

  const std::string& Name() const { return name_; }

  // Left and Top are the screen position of the client area's top left
  // corner, inside the window manager's frame: they mean the same before and
  // after the window is mapped, whatever frame a window manager draws.
  int Left() const { return geometry().x(); }
  int Top() const { return geometry().y(); }
  void SetLeft(int left) { MoveClientTo(left, Top()); }
  void SetTop(int top) { MoveClientTo(Left(), top); }
  std::string Caption() const;
  void SetCaption(const std::string& caption);

  // The area below the menu bar in which the controls stand.
  QWidget* Client() const { return client_; }
  void SetClientSize(int width, int height);
  QMenuBar* AddMenuBar();

  // Shows the window modally: the program's other windows take no input
  // until the result is set or the window is closed (Cancel); then the
  // window is hidden and the result returned.
  TModalResult ShowModal();
  void SetModalResult(TModalResult result);
  bool IsModal() const { return modalLoop_ != nullptr; }

  // Repaints the window at once, without the event loop; requests closer
  // than 33 ms to the last repaint are dropped (at most 30 repaints a
  // second). While the windows are busy, the window system is answered
  // with each repaint.
  void Refresh();
  // Whether a Refresh now would repaint.
  bool RefreshWouldRepaint() const;

  std::function<void()> OnShow;
  std::function<void()> OnHide;
  // Called when the main window is closed; set by the application.
  std::function<void()> OnCloseMainWindow;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void MoveClientTo(int left, int top);
  bool TopEdgeOnAScreen() const;

  std::string name_;
  const int designLeft_;
  const int designTop_;
  QVBoxLayout* layout_;
  QWidget* client_;
  QEventLoop* modalLoop_ = nullptr;
  TModalResult modalResult_ = TModalResult::mrNone;
  std::chrono::steady_clock::time_point lastRefresh_{};
};

// Repaints widget at once unless it was repainted less than 1/30 s ago: a
// progress display moves smoothly at that rate, and a long report spends
// less of its time painting. While the windows are busy it answers the
// window system first (BusyWindows). A search asks for a refresh for each
// of many files, so the time is read from the coarse clock.
void RefreshThrottled(QWidget* widget, std::chrono::steady_clock::time_point& lastRefresh);
// Whether RefreshThrottled would repaint now.
bool RefreshDue(std::chrono::steady_clock::time_point lastRefresh);

}  // namespace zwirnel
