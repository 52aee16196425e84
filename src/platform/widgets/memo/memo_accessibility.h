#pragma once

#include <QAccessibleWidget>

#include "memo.h"

namespace zwirnel {

// What assistive technology (a screen reader, through AT-SPI) learns of a
// memo: a read-only, multi-line text whose characters, words and lines it
// can read, and whose caret and selection it can follow and set. Asked for
// one piece at a time, it never builds the whole text of a long log.
class MemoAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit MemoAccessible(TMemo* memo);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::State state() const override;
  QString text(QAccessible::Text kind) const override;

  int characterCount() const override;
  QString text(int startOffset, int endOffset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                       int* endOffset) const override;
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                           int* endOffset) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                          int* endOffset) const override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  int selectionCount() const override;
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

 private:
  TMemo* Memo() const { return static_cast<TMemo*>(widget()); }
  // A point's position as an offset, which counts in ints, and back.
  int Offset(TextPoint point) const;
  TextPoint PointAt(int offset) const;
  // The character, word or line around offset, as [start, end).
  std::pair<int, int> UnitAt(int offset, QAccessible::TextBoundaryType boundary) const;
  QString Unit(std::pair<int, int> unit, int* startOffset, int* endOffset) const;
};

// Makes the accessibility of every memo the one above.
void InstallMemoAccessibility();

}  // namespace zwirnel
