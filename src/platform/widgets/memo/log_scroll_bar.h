#pragma once

#include <QScrollBar>
#include <functional>

#include "log_geometry.h"

namespace zwirnel {

// Keeps a log's scroll bar and the top row of its view in step. The bar
// counts lines, so that a long log is never laid out whole, and its handle
// is as long as the lines in view; its arrows and a click beside the handle
// scroll by rows, as the keys do, not by lines, which may wrap into many
// rows.
class LogScrollBar {
 public:
  // repaint is called whenever the top row changes.
  LogScrollBar(QScrollBar* bar, LogGeometry& geometry, std::function<void()> repaint);

  // After lines came, went or were laid out anew.
  void UpdateRange();
  void ScrollTo(RowPoint top);
  // Shows the geometry's top on the bar, after the geometry scrolled.
  void Show();
  // The bar's value was set by the user: its value is the line at the top.
  void FollowValue();

 private:
  void Act(int action);
  void SetQuietly(const std::function<void()>& change);

  QScrollBar* bar_;
  LogGeometry& geometry_;
  std::function<void()> repaint_;
  bool settingBar_ = false;
};

}  // namespace zwirnel
