#include "list_box.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "error_display.h"
#include "item_bytes.h"
#include "qt_text.h"

namespace zwirnel {

TListBox::TListBox(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
}

std::string TListBox::Item(int index) const { return ItemBytes(item(index)); }

std::vector<std::string> TListBox::Items() const {
  std::vector<std::string> items;
  items.reserve(count());
  for (int i = 0; i < count(); ++i) items.push_back(Item(i));
  return items;
}

void TListBox::Add(const std::string& text) {
  auto* row = new QListWidgetItem(ToQString(text), this);
  SetItemBytes(row, text);
  // Applied only here: rows added before SetRowHeight keep their height.
  if (rowHeight_ > 0) row->setSizeHint(QSize(0, rowHeight_));
}

// takeItem hands over ownership, so the row must be deleted here.
void TListBox::Delete(int index) { delete takeItem(index); }

int TListBox::ItemIndex() const {
  // Asks for the selection, since a list can have a current row that is not selected.
  const QList<QListWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? -1 : row(selected.front());
}

void TListBox::SetItemIndex(int index) { setCurrentRow(index); }

void TListBox::keyPressEvent(QKeyEvent* event) {
  // Runs before the list handles the key, so the handler still sees the old selection.
  if (OnKeyDown) Guarded([&] { OnKeyDown(event->key()); });
  QListWidget::keyPressEvent(event);
}

// The row selected becomes current again; with none selected, a focus that
// comes by keys marks and selects the first row, as Qt marks it.
void TListBox::focusInEvent(QFocusEvent* event) {
  const int selected = ItemIndex();
  if (selected >= 0) {
    setCurrentRow(selected);
  } else if (count() > 0 && event->reason() != Qt::MouseFocusReason) {
    setCurrentRow(0);
  }
  QListWidget::focusInEvent(event);
}

void TListBox::focusOutEvent(QFocusEvent* event) {
  QListWidget::focusOutEvent(event);
  selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

// Whatever made a row current while the list has the focus (a key that
// moves the frame alone, the row removed under it) selects it too.
void TListBox::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QListWidget::currentChanged(current, previous);
  if (hasFocus() && current.isValid() && !selectionModel()->isSelected(current)) {
    selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
  }
}

// Ctrl with Space or a click would take the selection off the current row.
QItemSelectionModel::SelectionFlags TListBox::selectionCommand(const QModelIndex& index, const QEvent* event) const {
  const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
  return command.testFlag(QItemSelectionModel::Deselect) ? QItemSelectionModel::NoUpdate : command;
}

}  // namespace zwirnel
