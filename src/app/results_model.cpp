/*
 * Maps the rows of a two-level tree to groups and their members and serves their texts and check
 * boxes. An index carries only row positions: PlaceOf turns them into a group and a member number
 * through the shown list and MembersOf, and data and setData start from there. The model holds
 * ShownResults by reference, so after its lists change the cached member orders must be cleared
 * with OrderChanged and the views told with Reset, or old indexes would name other rows.
 */
#include "results_model.h"

#include <algorithm>

namespace zwirnel {

const std::vector<uint32_t>& ShownResults::MembersOf(uint32_t group) const {
  // Orders a group's members only when first asked for and keeps the result. The reference stays
  // good until OrderChanged empties the map, as adding other groups does not move it.
  auto [place, added] = memberOrders_.try_emplace(group);
  if (added) place->second = ShownMembers(*groups, *details, group, order);
  return place->second;
}

void ResultsTableModel::Reset() {
  beginResetModel();
  endResetModel();
}

// Needs a valid index made since the last reset. With shown = {7, 3}, id 2 and row 0 mean the
// first row below group shown[1] = 3; if its order is {2, 0, 1}, that is member 2.
ResultsTableModel::Place ResultsTableModel::PlaceOf(const QModelIndex& index) const {
  if (index.internalId() == 0) return {results_.shown[static_cast<size_t>(index.row())], std::nullopt};
  const uint32_t group = results_.shown[index.internalId() - 1];
  return {group, results_.MembersOf(group)[static_cast<size_t>(index.row())]};
}

// A group the filter hides gives an invalid index.
QModelIndex ResultsTableModel::IndexOfGroup(uint32_t group) const {
  const auto place = std::find(results_.shown.begin(), results_.shown.end(), group);
  if (place == results_.shown.end()) return {};
  return index(static_cast<int>(place - results_.shown.begin()), 0);
}

QModelIndex ResultsTableModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column < 0 || column >= kResultColumns || row >= rowCount(parent)) return {};
  if (!parent.isValid()) return createIndex(row, column, quintptr{0});
  // The parent's row is shifted by one so that id 0 stays free for group rows; parent() takes the
  // one off again.
  return createIndex(row, column, static_cast<quintptr>(parent.row()) + 1);
}

QModelIndex ResultsTableModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.internalId() == 0) return {};
  return createIndex(static_cast<int>(child.internalId() - 1), 0, quintptr{0});
}

int ResultsTableModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return static_cast<int>(results_.shown.size());
  // Members have no children, and a group's row has them only below column 0; index() relies on
  // this to refuse deeper levels.
  if (parent.internalId() != 0 || parent.column() != 0) return 0;
  return static_cast<int>(results_.groups->GroupSize(results_.shown[static_cast<size_t>(parent.row())]));
}

int ResultsTableModel::columnCount(const QModelIndex&) const { return kResultColumns; }

QVariant ResultsTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const Place place = PlaceOf(index);
  if (role == Qt::CheckStateRole) {
    // Without a check state the views draw no box, so group rows and the other columns have none.
    if (!place.member || index.column() != 0) return {};
    const size_t member = results_.groups->FirstMember(place.group) + *place.member;
    return results_.selection.Chosen(member) ? Qt::Checked : Qt::Unchecked;
  }
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  const auto column = static_cast<ResultColumn>(index.column());
  const std::string text = place.member
                               ? MemberCell(*results_.groups, *results_.details, place.group, *place.member, column)
                               : GroupCell(*results_.groups, *results_.details, place.group, column);
  return QString::fromStdString(text);
}

Qt::ItemFlags ResultsTableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractItemModel::flags(index);
  if (index.isValid() && index.internalId() != 0 && index.column() == 0) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

bool ResultsTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // The checkable flag is set only for members in column 0, so place.member below is sure to hold
  // a number.
  if (role != Qt::CheckStateRole || !(flags(index) & Qt::ItemIsUserCheckable)) return false;
  const Place place = PlaceOf(index);
  const size_t member = results_.groups->FirstMember(place.group) + *place.member;
  results_.selection.Set(*results_.details, member, value.value<Qt::CheckState>() == Qt::Checked);
  Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

QVariant ResultsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) return {};
  return QString::fromUtf8(ResultColumnCaption(static_cast<ResultColumn>(section)));
}

}  // namespace zwirnel
