#pragma once

#include <QByteArray>
#include <QListWidgetItem>
#include <string>

namespace zwirnel {

// A list row keeps the exact bytes it stands for beside the text it shows,
// which may have been made readable (see DisplayText).
inline constexpr int kItemBytesRole = Qt::UserRole;

inline void SetItemBytes(QListWidgetItem* item, const std::string& bytes) {
  item->setData(kItemBytesRole, QByteArray::fromStdString(bytes));
}

inline std::string ItemBytes(const QListWidgetItem* item) {
  return item->data(kItemBytesRole).toByteArray().toStdString();
}

}  // namespace zwirnel
