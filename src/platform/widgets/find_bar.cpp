/*
 * Lays a search bar over the bottom edge of a control and passes typing, stepping and closing to
 * callbacks; the searching is done by whoever sets them, and its result comes back through
 * ShowState. The bar is a sibling of the control, so both share one coordinate system, and an
 * event filter on the control keeps the bar in place.
 */
#include "find_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>

#include "cross_icon.h"
#include "widget_accessibility.h"

namespace zwirnel {

FindBar::FindBar(QWidget* control)
    : QWidget(control->parentWidget()),
      control_(control),
      field_(new QLineEdit(this)),
      state_(new QLabel(this)),
      close_(new QToolButton(this)) {
  // A child widget paints no background by default, so the control would show through between the
  // bar's parts.
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Window);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 3, 3, 3);
  auto* label = new QLabel(QString::fromUtf8("Im Protokoll &finden:"), this);
  label->setBuddy(field_);
  layout->addWidget(label);
  layout->addWidget(field_, 1);
  layout->addWidget(state_);
  MarkAsAlert(state_);
  close_->setIcon(CrossIcon(palette()));
  close_->setAutoRaise(true);
  close_->setAccessibleName(QString::fromUtf8("Finden beenden"));
  close_->setToolTip(QString::fromUtf8("Finden beenden (Esc)"));
  // A click on the button must not take the focus out of the field.
  close_->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(close_);
  QObject::connect(close_, &QToolButton::clicked, this, [this] { Close(); });
  QObject::connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (OnQueryChanged) OnQueryChanged(text);
  });
  control_->installEventFilter(this);
  hide();
}

void FindBar::Open() {
  FollowControl();
  show();
  // Siblings stack in order of creation; raising puts the bar above the control whichever came
  // first.
  raise();
  field_->setFocus(Qt::ShortcutFocusReason);
  field_->selectAll();
}

void FindBar::Close() {
  // A second Close neither moves the focus nor calls OnClosed again.
  if (isHidden()) return;
  hide();
  control_->setFocus(Qt::OtherFocusReason);
  if (OnClosed) OnClosed();
}

void FindBar::ShowState(const QString& text, bool found) {
  // A screen reader hears each change of the text, so the same text is not
  // set again.
  if (text == state_->text() && found == found_) return;
  found_ = found;
  state_->setText(text);
  QPalette palette = this->palette();
  if (!found) {
    // Red mixed into the field's own colour, readable in dark palettes too.
    const QColor base = palette.color(QPalette::Base);
    // White (255, 255, 255) becomes (255, 170, 170), a dark (30, 30, 30) becomes (142, 20, 20).
    palette.setColor(QPalette::Base, QColor((base.red() + 255) / 2, base.green() * 2 / 3, base.blue() * 2 / 3));
  }
  // After a successful search this is the bar's own palette unchanged, which takes the red away
  // again.
  field_->setPalette(palette);
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == control_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) FollowControl();
  return QWidget::eventFilter(watched, event);
}

// The close button's cross follows the palette, light or dark.
void FindBar::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) close_->setIcon(CrossIcon(palette()));
  QWidget::changeEvent(event);
}

// The line edit leaves Escape and Enter unhandled, so they arrive here at its parent; returning
// without the base call keeps them from travelling on to the window.
void FindBar::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape: Close(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (OnStep) OnStep(event->modifiers() & Qt::ShiftModifier);
      return;
    default: QWidget::keyPressEvent(event);
  }
}

void FindBar::FollowControl() {
  const int height = sizeHint().height();
  const QRect over = control_->geometry();
  // QRect::bottom() is top + height - 1, hence the + 1: over a control at top 0 and 200 high, a
  // bar 30 high starts at 170 and ends on row 199.
  setGeometry(over.left(), over.bottom() + 1 - height, over.width(), height);
}

}  // namespace zwirnel
