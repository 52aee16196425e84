/*
 * Opens a label as a link by mouse, by keyboard or through accessibility tools. All three paths
 * end in the same OnClick callback, run through Guarded, and do nothing while no callback is set.
 * Screen readers get their interface from a factory that the first label's constructor installs.
 */
#include "link_label.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <utility>

#include "platform/widgets/error_display.h"

namespace zwirnel {

namespace {

class LinkAccessible : public QAccessibleWidget {
 public:
  explicit LinkAccessible(TLinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}

  QString text(QAccessible::Text kind) const override {
    return kind == QAccessible::Name ? static_cast<const QLabel*>(widget())->text() : QAccessibleWidget::text(kind);
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action) override {
    auto* link = static_cast<TLinkLabel*>(widget());
    if (action == pressAction() && link->OnClick) Guarded(link->OnClick);
  }
};

QAccessibleInterface* LinkAccessibleFor(const QString&, QObject* object) {
  auto* link = dynamic_cast<TLinkLabel*>(object);
  // Null tells Qt that this factory has no interface for the object.
  return link != nullptr ? new LinkAccessible(link) : nullptr;
}

}  // namespace

TLinkLabel::TLinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  // A function-local static is initialised once, so the factory goes in with the first label and
  // later ones skip it; the comma expression only gives the call a value to store.
  [[maybe_unused]] static const bool accessibilityInstalled = (QAccessible::installFactory(LinkAccessibleFor), true);
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
}

void TLinkLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = true;
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The exchange comes first so that a left release clears the press even outside the label;
  // otherwise a press dragged off it would still count at the next release.
  if (std::exchange(pressed_, false) && rect().contains(event->position().toPoint()) && OnClick) Guarded(OnClick);
}

void TLinkLabel::keyPressEvent(QKeyEvent* event) {
  const bool opens = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
  if (!opens) return QLabel::keyPressEvent(event);
  if (OnClick) Guarded(OnClick);
}

void TLinkLabel::focusInEvent(QFocusEvent* event) {
  Underline(true);
  QLabel::focusInEvent(event);
}

void TLinkLabel::focusOutEvent(QFocusEvent* event) {
  Underline(false);
  QLabel::focusOutEvent(event);
}

void TLinkLabel::Underline(bool underlined) {
  QFont shown = font();
  shown.setUnderline(underlined);
  setFont(shown);
}

}  // namespace zwirnel
