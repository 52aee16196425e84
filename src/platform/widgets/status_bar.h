#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <optional>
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

  // What a screen reader hears of the panels: each panel's text after its
  // name ("Dateien: 302.328", a whole number grouped in German), or alone
  // where the name is empty; a panel without a name (a spinner) is not read.
  // Without names, every panel's text is read alone.
  void SetPanelNames(std::vector<std::optional<std::string>> names) { names_ = std::move(names); }
  QString SpokenText() const;
  // Whether a screen reader is told a panel's text: all but those named
  // nothing (a spinner), whose changes it is not told of either.
  bool Spoken(size_t panel) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Tells a screen reader that the text changed, now or, when it was told
  // less than half a second ago, once that time is up.
  void AnnounceSoon();
  void Announce();

  std::vector<int> widths_;
  std::vector<std::string> texts_;
  std::vector<std::optional<std::string>> names_;
  // An update is asked for once until the next paint; asking again for
  // every text of a running search would cost more than the painting.
  bool updatePending_ = false;
  QElapsedTimer sinceAnnounced_;
  QTimer announceLater_;
};

}  // namespace zwirnel
