#pragma once

#include <QPointer>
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

  // The control inside the box that the caption names (a list), as a
  // native group box names its content: a screen reader reads the control
  // by the caption and hears that the box labels it.
  void Labels(QWidget* control);
  QWidget* Labelled() const { return labelled_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
  QPointer<QWidget> labelled_;
};

}  // namespace zwirnel
