#pragma once

#include <QLabel>
#include <functional>

namespace zwirnel {

// A label that works as a link: a click (the left button pressed and
// released, both over it) opens it, and so do Enter and Space while it has
// the keyboard focus, which it takes by Tab and shows by an underline. A
// screen reader knows it as a link whose press action opens it.
class TLinkLabel : public QLabel {
  // Its own class name, so that a screen reader's interface for it is asked
  // for before Qt's for labels.
  Q_OBJECT

 public:
  TLinkLabel(const QString& text, QWidget* parent);

  // What opening the link does.
  std::function<void()> OnClick;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Underline(bool underlined);

  bool pressed_ = false;  // the left button went down over the link
};

}  // namespace zwirnel
