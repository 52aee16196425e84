#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <string>
#include <string_view>
#include <vector>

namespace zwirnel {

// A status bar of panels along the bottom edge of a window: each panel has
// a width and centred text in a lowered bevel; the last one reaches to the
// right end. No size grip. With no panels it is an empty strip. A screen
// reader is told of changed text at most twice a second, and of the last
// change in any case.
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
  // Tells a screen reader that the text changed, now or, when it was told
  // less than half a second ago, once that time is up.
  void AnnounceSoon();
  void Announce();

  std::vector<int> widths_;
  std::vector<std::string> texts_;
  // An update is asked for once until the next paint; asking again for
  // every text of a running search would cost more than the painting.
  bool updatePending_ = false;
  QElapsedTimer sinceAnnounced_;
  QTimer announceLater_;
};

}  // namespace zwirnel
