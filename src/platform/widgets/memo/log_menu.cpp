#include "log_menu.h"

#include <QCoreApplication>
#include <QKeySequence>

namespace zwirnel {

namespace {

// Qt's own words, with an access key each: its text controls offer "Select
// All" without one, its spin boxes with one.
QString CopyText() { return QCoreApplication::translate("QWidgetTextControl", "&Copy"); }
QString SelectAllText() { return QCoreApplication::translate("QAbstractSpinBox", "&Select All"); }

// The key is the action's own, which the menu shows beside its name, rather
// than a part of the name, so that a screen reader reads the name alone and
// the key as the entry's shortcut.
void AddCommand(QMenu& menu, const QString& text, QKeySequence::StandardKey key, const std::function<void()>& run,
                bool enabled) {
  QAction* action = menu.addAction(text, run);
  action->setShortcut(key);
  action->setShortcutVisibleInContextMenu(true);
  action->setEnabled(enabled);
}

}  // namespace

std::unique_ptr<QMenu> LogContextMenu(QWidget* parent, bool canCopy, const std::function<void()>& copy,
                                      bool canSelectAll, const std::function<void()>& selectAll) {
  auto menu = std::make_unique<QMenu>(parent);
  AddCommand(*menu, CopyText(), QKeySequence::Copy, copy, canCopy);
  menu->addSeparator();
  AddCommand(*menu, SelectAllText(), QKeySequence::SelectAll, selectAll, canSelectAll);
  return menu;
}

}  // namespace zwirnel
