#pragma once

#include <QWidget>
#include <string>
#include <string_view>
#include <vector>

namespace zwirnel {

// A status bar of panels along the bottom edge of a window: each panel has
// a width and centred text in a lowered bevel; the last one reaches to the
// right end. No size grip. With no panels it is an empty strip.
class TStatusBar : public QWidget {
 public:
  static constexpr int kHeight = 19;

  TStatusBar(QWidget* parent, std::vector<int> panelWidths);

  std::string PanelText(int panel) const;
  void SetPanelText(int panel, std::string_view text);
  int PanelCount() const { return static_cast<int>(texts_.size()); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<int> widths_;
  std::vector<std::string> texts_;
  // An update is asked for once until the next paint; asking again for
  // every text of a running search would cost more than the painting.
  bool updatePending_ = false;
};

}  // namespace zwirnel
