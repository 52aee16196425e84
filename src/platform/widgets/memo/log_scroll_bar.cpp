/*
 * Moves the top row and mirrors its line on the bar; moves of the bar come back through
 * FollowValue. While settingBar_ is set, a change made here is not followed back.
 */
#include "log_scroll_bar.h"

namespace zwirnel {

LogScrollBar::LogScrollBar(QScrollBar* bar, LogGeometry& geometry, std::function<void()> repaint)
    : bar_(bar), geometry_(geometry), repaint_(std::move(repaint)) {
  QObject::connect(bar_, &QAbstractSlider::actionTriggered, bar_, [this](int action) { Act(action); });
}

void LogScrollBar::UpdateRange() {
  geometry_.UpdateRange();
  SetQuietly([this] { bar_->setRange(0, geometry_.LastTop().line); });
  Show();
}

void LogScrollBar::ScrollTo(RowPoint top) {
  geometry_.SetTop(top);
  Show();
}

void LogScrollBar::Show() {
  SetQuietly([this] {
    bar_->setPageStep(geometry_.LinesInView());
    bar_->setValue(geometry_.Top().line);
  });
  repaint_();
}

void LogScrollBar::FollowValue() {
  const int line = bar_->value();
  // An unchanged line keeps the top's row within it, which row 0 below would lose.
  if (settingBar_ || line == geometry_.Top().line) return;
  geometry_.SetTop(line >= geometry_.LastTop().line ? geometry_.LastTop() : RowPoint{line, 0});
  repaint_();
}

void LogScrollBar::Act(int action) {
  int rows = 0;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: rows = 1; break;
    case QAbstractSlider::SliderSingleStepSub: rows = -1; break;
    case QAbstractSlider::SliderPageStepAdd: rows = geometry_.PageRows(true); break;
    case QAbstractSlider::SliderPageStepSub: rows = -geometry_.PageRows(false); break;
    default: return;
  }
  ScrollTo(geometry_.Rows().Advance(geometry_.Top(), rows));
  // Qt emits actionTriggered before it takes the slider position as the value, so this replaces
  // its own step by lines.
  bar_->setSliderPosition(geometry_.Top().line);
}

// A change made here is no move of the user's.
void LogScrollBar::SetQuietly(const std::function<void()>& change) {
  settingBar_ = true;
  change();
  settingBar_ = false;
}

}  // namespace zwirnel
