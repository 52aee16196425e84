/*
 * Shows readable text but stores each row's exact bytes beside it, so Item and Items return what
 * Add was given.
 */
#include "list_box.h"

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

}  // namespace zwirnel
