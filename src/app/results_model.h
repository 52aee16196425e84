#pragma once

#include <QAbstractItemModel>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "results_cells.h"
#include "search/result_details.h"
#include "search/result_groups.h"
#include "search/result_order.h"
#include "search/result_selection.h"

namespace zwirnel {

// What the results window shows of the last search: its groups, what was
// learnt of their members since, and which groups pass the filter in which
// order.
struct ShownResults {
  std::shared_ptr<const ResultGroups> groups = std::make_shared<ResultGroups>();
  std::unique_ptr<ResultDetails> details = std::make_unique<ResultDetails>(0);
  std::vector<uint32_t> shown;
  ResultOrder order;
  ResultSelection selection;

  // The members of a group in the order shown, by their numbers.
  const std::vector<uint32_t>& MembersOf(uint32_t group) const;
  // Forgets the members' orders, after the order or the details changed.
  void OrderChanged() { memberOrders_.clear(); }

 private:
  mutable std::unordered_map<uint32_t, std::vector<uint32_t>> memberOrders_;
};

// The results as a tree table for Qt's item views: a row a group, its
// members below it, each with a check box that chooses it. A group's index
// has the internal id 0, a member's the group's row + 1.
class ResultsTableModel : public QAbstractItemModel {
 public:
  explicit ResultsTableModel(ShownResults& results) : results_(results) {}

  // The results were replaced, filtered or sorted anew.
  void Reset();

  // The group an index shows or belongs to, and the member's number or none.
  struct Place {
    uint32_t group;
    std::optional<uint32_t> member;
  };
  Place PlaceOf(const QModelIndex& index) const;
  QModelIndex IndexOfGroup(uint32_t group) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  ShownResults& results_;
};

}  // namespace zwirnel
