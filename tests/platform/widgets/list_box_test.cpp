#include "platform/widgets/list_box.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <utility>
#include <vector>

namespace zwirnel {
namespace {

// A window with a field before the list and a button after it, in that tab
// order, as the sources dialog has them; the list holds three rows.
template <class List>
struct ListWindow {
  ListWindow() {
    field->setGeometry(0, 0, 100, 20);
    list->setGeometry(0, 30, 100, 60);
    button->setGeometry(0, 100, 100, 20);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const char* row : {"/a/", "/b/", "/c/"}) list->addItem(row);
    window.show();
    window.activateWindow();
    field->setFocus();
  }
  int Selected() const {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.front());
  }
  // The rows a screen reader is told have the focus.
  std::vector<int> RowsReadAsFocused() const {
    std::vector<int> rows;
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
    for (int row = 0; row < list->count(); ++row) {
      QAccessibleInterface* cell = view->tableInterface()->cellAt(row, 0);
      if (cell != nullptr && cell->state().focused) rows.push_back(row);
    }
    return rows;
  }

  QWidget window;
  QLineEdit* field = new QLineEdit(&window);
  List* list = new List(&window);
  QPushButton* button = new QPushButton("+", &window);
};

using Press = std::pair<Qt::Key, Qt::KeyboardModifiers>;

// Tab into a list of that kind, then the keys: its current row and its
// selected row then, while it has the focus.
template <class List>
std::pair<int, int> AfterTabAndKeys(const std::vector<Press>& keys) {
  ListWindow<List> shown;
  EXPECT_TRUE(QTest::qWaitForWindowActive(&shown.window));
  QTest::keyClick(&shown.window, Qt::Key_Tab);
  EXPECT_TRUE(shown.list->hasFocus());
  for (const auto& [key, modifiers] : keys) QTest::keyClick(shown.list, key, modifiers);
  return {shown.list->currentRow(), shown.Selected()};
}

// Keys alone, after Tab into the list: its current row (the focus frame)
// moves as Qt's list moves it, and the selected row is always the current
// one, where Qt's list leaves the frame on a row that is not selected.
TEST(TListBox, FocusFrameAndSelectionGoTogetherByKeys) {
  const Press down{Qt::Key_Down, Qt::NoModifier}, ctrlDown{Qt::Key_Down, Qt::ControlModifier},
      ctrlSpace{Qt::Key_Space, Qt::ControlModifier}, end{Qt::Key_End, Qt::NoModifier},
      ctrlUp{Qt::Key_Up, Qt::ControlModifier};
  struct {
    const char* name;
    std::vector<Press> keys;
    int current;
  } specs[] = {
      {"Tab alone", {}, 0},
      {"Down", {down}, 1},
      {"Ctrl+Down moves the frame", {ctrlDown}, 1},
      {"Ctrl+Space on the selected row", {down, ctrlSpace}, 1},
      {"End, then Ctrl+Up", {end, ctrlUp}, 1},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    const auto [qtCurrent, qtSelected] = AfterTabAndKeys<QListWidget>(spec.keys);
    const auto [current, selected] = AfterTabAndKeys<TListBox>(spec.keys);
    EXPECT_EQ(qtCurrent, spec.current);
    EXPECT_EQ(current, spec.current);
    EXPECT_EQ(selected, spec.current) << "Qt's list has " << qtSelected << " selected";
  }
}

// Tab on from the list: no row is read as focused beside the button that
// has the focus, the selection stays, and Shift+Tab back marks the row
// selected again.
TEST(TListBox, NoRowKeepsTheFocusOnceTheListLosesIt) {
  ListWindow<TListBox> ours;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&ours.window));
  QTest::keyClick(&ours.window, Qt::Key_Tab);
  QTest::keyClick(ours.list, Qt::Key_Down);
  EXPECT_EQ(ours.RowsReadAsFocused(), std::vector<int>{1});
  QTest::keyClick(ours.list, Qt::Key_Tab);
  ASSERT_TRUE(ours.button->hasFocus());
  EXPECT_EQ(ours.RowsReadAsFocused(), std::vector<int>{});
  EXPECT_EQ(ours.list->ItemIndex(), 1);
  QTest::keyClick(ours.button, Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_TRUE(ours.list->hasFocus());
  EXPECT_EQ(ours.list->currentRow(), 1);
  EXPECT_EQ(ours.RowsReadAsFocused(), std::vector<int>{1});
}

}  // namespace
}  // namespace zwirnel
