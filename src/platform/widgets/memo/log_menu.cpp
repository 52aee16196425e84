#include "log_menu.h"

#include <QCoreApplication>
#include <QKeySequence>

namespace zwirnel {

namespace {

QString QtText(const char* text) { return QCoreApplication::translate("QWidgetTextControl", text); }

QString WithShortcut(const QString& text, QKeySequence::StandardKey key) {
  return text + '\t' + QKeySequence(key).toString(QKeySequence::NativeText);
}

}  // namespace

std::unique_ptr<QMenu> LogContextMenu(QWidget* parent, bool canCopy, const std::function<void()>& copy,
                                      bool canSelectAll, const std::function<void()>& selectAll) {
  auto menu = std::make_unique<QMenu>(parent);
  menu->addAction(WithShortcut(QtText("&Copy"), QKeySequence::Copy), copy)->setEnabled(canCopy);
  menu->addSeparator();
  menu->addAction(WithShortcut(QtText("Select All"), QKeySequence::SelectAll), selectAll)->setEnabled(canSelectAll);
  return menu;
}

}  // namespace zwirnel
