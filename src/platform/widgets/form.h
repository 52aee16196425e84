#pragma once

#include <QWidget>
#include <chrono>
#include <functional>
#include <string>

class QEventLoop;
class QMenuBar;
class QVBoxLayout;

namespace zwirnel {

enum class TModalResult { mrNone, mrOk, mrCancel };

// A top-level window laid out in pixels: an optional menu bar above a client
// area in which the controls stand at fixed places. The show handler runs
// before the window becomes visible, the hide handler whenever it is hidden
// (not when it is minimised); what they raise is shown by the default error
// display, and the window is shown or hidden all the same.
class TForm : public QWidget {
 public:
  TForm(std::string name, int left, int top);

  const std::string& Name() const { return name_; }
  int Left() const { return pos().x(); }
  int Top() const { return pos().y(); }
  void SetLeft(int left) { move(left, Top()); }
  void SetTop(int top) { move(Left(), top); }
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
  // than a frame (16 ms) to the last repaint are dropped.
  void Refresh();

  std::function<void()> OnShow;
  std::function<void()> OnHide;
  // Called when the main window is closed; set by the application.
  std::function<void()> OnCloseMainWindow;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  std::string name_;
  QVBoxLayout* layout_;
  QWidget* client_;
  QEventLoop* modalLoop_ = nullptr;
  TModalResult modalResult_ = TModalResult::mrNone;
  std::chrono::steady_clock::time_point lastRefresh_{};
};

// Repaints widget at once unless it was repainted less than a frame ago.
// Counts and times every repaint that is done, so painting can be measured.
void RefreshThrottled(QWidget* widget, std::chrono::steady_clock::time_point& lastRefresh);

struct RefreshStatistics {
  long repaints = 0;
  std::chrono::nanoseconds paintTime{0};
};
RefreshStatistics& ForcedRefreshStatistics();

}  // namespace zwirnel
