#pragma once

#include <QListWidget>
#include <functional>
#include <string>
#include <vector>

namespace zwirnel {

// A list box of byte strings, one a row, unsorted, at most one selected.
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

 private:
  int rowHeight_ = -1;
};

}  // namespace zwirnel
