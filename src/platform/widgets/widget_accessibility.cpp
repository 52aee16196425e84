#include "widget_accessibility.h"

#include <QAccessibleWidget>

#include "form.h"
#include "group_box.h"
#include "qt_text.h"
#include "status_bar.h"

namespace zwirnel {

namespace {

class GroupBoxAccessible : public QAccessibleWidget {
 public:
  explicit GroupBoxAccessible(TGroupBox* box) : QAccessibleWidget(box, QAccessible::Grouping) {}

  QString text(QAccessible::Text kind) const override {
    if (kind != QAccessible::Name) return QAccessibleWidget::text(kind);
    return static_cast<const TGroupBox*>(widget())->Caption().trimmed();
  }
};

class StatusBarAccessible : public QAccessibleWidget {
 public:
  explicit StatusBarAccessible(TStatusBar* bar) : QAccessibleWidget(bar, QAccessible::StatusBar) {}

  QString text(QAccessible::Text kind) const override {
    if (kind != QAccessible::Name) return QAccessibleWidget::text(kind);
    return static_cast<const TStatusBar*>(widget())->SpokenText();
  }

  // A bar without panels is an empty strip that tells nothing: a screen
  // reader passes it over.
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (static_cast<const TStatusBar*>(widget())->PanelCount() == 0) state.invisible = true;
    return state;
  }
};

// The stand-ins do not declare Q_OBJECT, so Qt asks for them by the name of
// the nearest class that does, QWidget.
QAccessibleInterface* WidgetAccessibleFor(const QString&, QObject* object) {
  if (auto* box = dynamic_cast<TGroupBox*>(object)) return new GroupBoxAccessible(box);
  if (auto* bar = dynamic_cast<TStatusBar*>(object)) return new StatusBarAccessible(bar);
  if (auto* form = dynamic_cast<TForm*>(object)) {
    return new QAccessibleWidget(form, form->windowType() == Qt::Dialog ? QAccessible::Dialog : QAccessible::Window);
  }
  return nullptr;
}

}  // namespace

void InstallWidgetAccessibility() { QAccessible::installFactory(WidgetAccessibleFor); }

}  // namespace zwirnel
