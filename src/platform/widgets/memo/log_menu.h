#pragma once

#include <QMenu>
#include <functional>
#include <memory>

namespace zwirnel {

// A log's own context menu: "Kopieren" and "Alles auswählen" in Qt's words,
// in the language loaded, each with an access key and its shortcut.
std::unique_ptr<QMenu> LogContextMenu(QWidget* parent, bool canCopy, const std::function<void()>& copy,
                                      bool canSelectAll, const std::function<void()>& selectAll);

}  // namespace zwirnel
