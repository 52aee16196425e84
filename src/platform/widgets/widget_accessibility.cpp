#include "widget_accessibility.h"

#include <QAccessibleWidget>
#include <QLabel>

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

  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
    auto related = QAccessibleWidget::relations(match);
    QWidget* labelled = static_cast<const TGroupBox*>(widget())->Labelled();
    if ((match & QAccessible::Labelled) && labelled != nullptr) {
      related.append({QAccessible::queryAccessibleInterface(labelled), QAccessible::Labelled});
    }
    return related;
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

constexpr char kAlertProperty[] = "zwirnelAlert";

class AlertAccessible : public QAccessibleWidget {
 public:
  explicit AlertAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::AlertMessage) {}

  QString text(QAccessible::Text kind) const override {
    if (kind != QAccessible::Name) return QAccessibleWidget::text(kind);
    return static_cast<const QLabel*>(widget())->text();
  }
};

// The stand-ins do not declare Q_OBJECT, so Qt asks for them by the name of
// the nearest class that does, QWidget.
QAccessibleInterface* WidgetAccessibleFor(const QString&, QObject* object) {
  if (auto* label = qobject_cast<QLabel*>(object); label != nullptr && label->property(kAlertProperty).toBool()) {
    return new AlertAccessible(label);
  }
  if (auto* box = dynamic_cast<TGroupBox*>(object)) return new GroupBoxAccessible(box);
  if (auto* bar = dynamic_cast<TStatusBar*>(object)) return new StatusBarAccessible(bar);
  if (auto* form = dynamic_cast<TForm*>(object)) {
    return new QAccessibleWidget(form, form->windowType() == Qt::Dialog ? QAccessible::Dialog : QAccessible::Window);
  }
  return nullptr;
}

}  // namespace

void InstallWidgetAccessibility() { QAccessible::installFactory(WidgetAccessibleFor); }

void MarkAsAlert(QLabel* label) { label->setProperty(kAlertProperty, true); }

}  // namespace zwirnel
