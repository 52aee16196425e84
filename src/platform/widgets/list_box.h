#pragma once

#include <QListWidget>
#include <functional>
#include <string>
#include <vector>

namespace zwirnel {

// A list box of byte strings, one a row, unsorted, at most one selected.
// While it has the focus, the row that shows the focus frame is the row
// selected, so that what Delete removes is what the frame marks: Tab into
// it selects the row it marks (the first, where none was selected), the
// keys move both, and no key takes the selection off the row. Without the
// focus no row is current, so a screen reader hears no row focused beside
// the control that has the focus.
class TListBox : public QListWidget {
 public:
  explicit TListBox(QWidget* parent);

  // Every row this many pixels high.
  void SetRowHeight(int pixels) { rowHeight_ = pixels; }

  int Count() const { return count(); }
  std::string Item(int index) const;
  std::vector<std::string> Items() const;
  void Add(const std::string& text);
  void Delete(int index);
  void Clear() { clear(); }
  // The selected index, or -1 when nothing is selected.
  int ItemIndex() const;
  void SetItemIndex(int index);

  // Called with the Qt key code of every key that goes down in the list.
  std::function<void(int key)> OnKeyDown;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event = nullptr) const override;

 private:
  int rowHeight_ = -1;
};

}  // namespace zwirnel
