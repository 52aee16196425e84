/*
 * Decides how assistive technology sees the program's widgets and named menus. Qt hands an object
 * to WidgetAccessibleFor, where the first test that fits picks its interface; null leaves the
 * object to Qt. Alerts and named menus are known by dynamic properties, which MarkAsAlert and
 * NameMenu set. Both must run before the object's interface is first asked for, since Qt keeps the
 * one it has made. The interfaces hold no texts and read them from the object when asked.
 */
#include "widget_accessibility.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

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
    // match is a set of flags, so the relation is added only when the caller asked for its kind,
    // and after those Qt finds itself.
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

// A property marks the label, so that any plain QLabel can become an alert without a class of its
// own.
constexpr char kAlertProperty[] = "zwirnelAlert";

class AlertAccessible : public QAccessibleWidget {
 public:
  explicit AlertAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::AlertMessage) {}

  QString text(QAccessible::Text kind) const override {
    if (kind != QAccessible::Name) return QAccessibleWidget::text(kind);
    return static_cast<const QLabel*>(widget())->text();
  }
};

constexpr char kMenuNameProperty[] = "zwirnelMenuName";

// A menu bar's entry for a menu whose caption is a sign ("?"): read by the
// name of its menu, and otherwise the entry Qt would give it.
class NamedMenuBarItem : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  NamedMenuBarItem(QMenuBar* bar, QAction* action) : bar_(bar), action_(action) {}

  // Bar and action can be destroyed while a screen reader still holds this entry. The pointers
  // then turn null, and the other methods use them unchecked, so validity has to be asked first.
  bool isValid() const override { return !bar_.isNull() && !action_.isNull(); }
  QObject* object() const override { return action_; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_.data()); }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? QAccessible::queryAccessibleInterface(action_->menu()) : nullptr;
  }
  // The one child is the menu. NameMenu puts the name on a menu's own action, so an entry made
  // here has a menu.
  int childCount() const override { return 1; }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child != nullptr && child->object() == action_->menu() ? 0 : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    QAccessibleInterface* menu = child(0);
    return menu != nullptr && menu->rect().contains(x, y) ? menu : nullptr;
  }
  QString text(QAccessible::Text kind) const override {
    // Other kinds of text, such as a description or a shortcut, come back empty.
    if (kind == QAccessible::Name) return action_->property(kMenuNameProperty).toString();
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}
  // The bar knows the entry's place in its own coordinates; adding the bar's corner on the screen
  // gives the screen coordinates that childAt compares with too.
  QRect rect() const override { return bar_->actionGeometry(action_).translated(bar_->mapToGlobal(QPoint(0, 0))); }
  QAccessible::Role role() const override { return QAccessible::MenuItem; }
  QAccessible::State state() const override {
    QAccessible::State state;
    // An entry shown in a hidden bar is hidden as well, so both are asked.
    state.invisible = !bar_->isVisible() || !action_->isVisible();
    state.disabled = !action_->isEnabled();
    state.focused = bar_->activeAction() == action_;
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    // The action interface is a second base, so the pointer must be converted before it becomes a
    // void pointer. Null says that the entry has no other interface, such as text or value.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override { return {showMenuAction()}; }
  void doAction(const QString& name) override {
    if (name != showMenuAction() || !action_->isEnabled()) return;
    // The one action works both ways: it closes the menu when it is open, and otherwise makes the
    // entry the bar's active one, which opens its menu.
    if (action_->menu()->isVisible()) {
      action_->menu()->hide();
    } else {
      bar_->setActiveAction(action_);
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<QMenuBar> bar_;
  QPointer<QAction> action_;
};

// An action does not know its bar but lists the objects it was added to; the first menu bar among
// them is taken, and null means that it is in none.
QMenuBar* MenuBarHolding(QAction* action) {
  for (QObject* holder : action->associatedObjects()) {
    if (auto* bar = qobject_cast<QMenuBar*>(holder)) return bar;
  }
  return nullptr;
}

// The stand-ins do not declare Q_OBJECT, so Qt asks for them by the name of
// the nearest class that does, QWidget.
QAccessibleInterface* WidgetAccessibleFor(const QString&, QObject* object) {
  // Validity, not content, tells a named action from others: a property never set is invalid,
  // while an empty name still counts as set.
  if (auto* action = qobject_cast<QAction*>(object);
      action != nullptr && action->property(kMenuNameProperty).isValid()) {
    if (QMenuBar* bar = MenuBarHolding(action)) return new NamedMenuBarItem(bar, action);
    return nullptr;
  }
  if (auto* label = qobject_cast<QLabel*>(object); label != nullptr && label->property(kAlertProperty).toBool()) {
    return new AlertAccessible(label);
  }
  // These casts come before the frame test: a class derived from QFrame without Q_OBJECT has
  // QFrame's meta-object and would pass there as a plain frame.
  if (auto* box = dynamic_cast<TGroupBox*>(object)) return new GroupBoxAccessible(box);
  if (auto* bar = dynamic_cast<TStatusBar*>(object)) return new StatusBarAccessible(bar);
  if (auto* form = dynamic_cast<TForm*>(object)) {
    return new QAccessibleWidget(form, form->windowType() == Qt::Dialog ? QAccessible::Dialog : QAccessible::Window);
  }
  // Qt reads a plain frame as a border, which the accessibility bus calls a
  // frame, the role of top-level windows; ours only group what they hold.
  if (auto* frame = qobject_cast<QFrame*>(object);
      frame != nullptr && frame->metaObject() == &QFrame::staticMetaObject) {
    // Comparing meta-objects keeps out subclasses such as QLabel, which qobject_cast accepts as
    // frames.
    return new QAccessibleWidget(frame, QAccessible::Grouping);
  }
  return nullptr;
}

}  // namespace

void InstallWidgetAccessibility() { QAccessible::installFactory(WidgetAccessibleFor); }

void MarkAsAlert(QLabel* label) { label->setProperty(kAlertProperty, true); }

// The name is needed twice: the menu itself takes it as its accessible name, and its entry in the
// bar, a separate object to a screen reader, reads it from the action's property.
void NameMenu(QMenu* menu, const QString& name) {
  menu->setAccessibleName(name);
  menu->menuAction()->setProperty(kMenuNameProperty, name);
}

}  // namespace zwirnel
