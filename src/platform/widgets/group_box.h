#pragma once

#include <QWidget>
#include <string>

namespace zwirnel {

// A group box drawn as the form library draws one: an etched frame whose
// top line runs through the middle of the caption, the caption standing on
// that line 8 pixels from the left, so that controls placed from the top
// of the box stand inside the frame as laid out.
class TGroupBox : public QWidget {
 public:
  TGroupBox(const std::string& caption, QWidget* parent);

  // The row of the frame's top line.
  int FrameTop() const;

  const QString& Caption() const { return caption_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
};

}  // namespace zwirnel
