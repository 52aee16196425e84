/*
 * Answers a screen reader's questions about a TMemo by translating between flat text offsets and
 * the memo's line and column points. PointAt and Offset hand that translation to the memo, so the
 * two must stay each other's inverse. Reading by unit meets in UnitAt, which finds the range
 * around an offset from the line's wrapped layout, and in Unit, which reports that range and
 * fetches its text. Nothing is stored here: caret, selection and text are read from the memo on
 * each call.
 */
#include "memo_accessibility.h"

#include <algorithm>
#include <tuple>

namespace zwirnel {

namespace {

// Null for any other object leaves it to the other installed factories.
QAccessibleInterface* MemoAccessibleFor(const QString&, QObject* object) {
  auto* memo = dynamic_cast<TMemo*>(object);
  return memo != nullptr ? new MemoAccessible(memo) : nullptr;
}

}  // namespace

MemoAccessible::MemoAccessible(TMemo* memo) : QAccessibleWidget(memo, QAccessible::EditableText) {}

void* MemoAccessible::interface_cast(QAccessible::InterfaceType type) {
  // The cast has to happen here, where the full type is known: the text interface is the second
  // base, and a void pointer to the object would not point at it.
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::State MemoAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.readOnly = true;
  state.multiLine = true;
  state.selectableText = true;
  return state;
}

QString MemoAccessible::text(QAccessible::Text kind) const {
  if (kind != QAccessible::Description || !Memo()->OnToolTip) return QAccessibleWidget::text(kind);
  return Memo()->OnToolTip(Memo()->CaretLine());
}

// The start of line Count lies behind the last line break, so its offset is the length of the
// text, breaks included.
int MemoAccessible::characterCount() const { return Offset({Memo()->Count(), 0}); }

int MemoAccessible::Offset(TextPoint point) const { return Memo()->AccessibleOffset(point); }

TextPoint MemoAccessible::PointAt(int offset) const { return Memo()->AccessiblePoint(offset); }

QString MemoAccessible::text(int startOffset, int endOffset) const {
  if (endOffset <= startOffset) return {};
  return QString::fromStdString(Memo()->TextBetween(PointAt(startOffset), PointAt(endOffset)));
}

// Lines are the rows a screen reader sees, as in Qt's text views, so that a
// wrapped report line is read row by row; the last row of a line ends with
// its line break. Sentences and paragraphs are whole log lines.
std::pair<int, int> MemoAccessible::UnitAt(int offset, QAccessible::TextBoundaryType boundary) const {
  const int count = characterCount();
  if (boundary == QAccessible::NoBoundary) return {0, count};
  const TextPoint point = PointAt(offset);
  // Held by shared pointer, so the layout outlives its place among the kept ones.
  const auto layout = Memo()->Rows().LayOut(point.line);
  const auto inLine = [&](int column) { return Offset({point.line, column}); };
  int begin = point.column;
  int end = point.column;
  switch (boundary) {
    case QAccessible::CharBoundary:
      // A character may take several UTF-16 units, such as a surrogate pair, so the layout says
      // where the next one starts. Behind the text stands the line break, one unit wide.
      end = point.column < layout->text().size() ? layout->nextCursorPosition(point.column) : point.column + 1;
      break;
    case QAccessible::WordBoundary: std::tie(begin, end) = WordAround(*layout, point.column); break;
    case QAccessible::LineBoundary: {
      const QTextLine row =
          layout->lineForTextPosition(std::min(point.column, static_cast<int>(layout->text().size())));
      // "abcd efgh" wrapped behind the space has the rows [0, 5) and [5, 10), column 9 being the
      // line break. Rows thus join without a gap, and each offset falls into one of them.
      if (!row.isValid() || row.lineNumber() + 1 == layout->lineCount()) {
        begin = row.isValid() ? row.textStart() : 0;
        end = static_cast<int>(layout->text().size()) + 1;
      } else {
        begin = row.textStart();
        end = row.textStart() + row.textLength();
      }
      break;
    }
    default: return {inLine(0), std::min(inLine(static_cast<int>(layout->text().size())) + 1, count)};
  }
  // The last line has no break behind it, so an end counted past one is held at the end of the
  // text.
  return {inLine(begin), std::min(inLine(end), count)};
}

QString MemoAccessible::Unit(std::pair<int, int> unit, int* startOffset, int* endOffset) const {
  *startOffset = unit.first;
  *endOffset = unit.second;
  return text(unit.first, unit.second);
}

QString MemoAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                                     int* endOffset) const {
  // Outside the text the range is empty, at offset itself. textBeforeOffset relies on this: ahead
  // of the first unit it asks for offset -1.
  if (offset < 0 || offset >= characterCount()) return Unit({offset, offset}, startOffset, endOffset);
  return Unit(UnitAt(offset, boundary), startOffset, endOffset);
}

QString MemoAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                                         int* endOffset) const {
  // The place before a unit's start belongs to the unit before it. With the unwrapped lines "ab"
  // and "cd", offset 4 lies in the row [3, 6), so offset 2 is asked for and gives [0, 3).
  const int start = offset < characterCount() ? UnitAt(offset, boundary).first : characterCount();
  return textAtOffset(start - 1, boundary, startOffset, endOffset);
}

QString MemoAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                                        int* endOffset) const {
  if (offset < 0 || offset >= characterCount()) return Unit({offset, offset}, startOffset, endOffset);
  return textAtOffset(UnitAt(offset, boundary).second, boundary, startOffset, endOffset);
}

int MemoAccessible::cursorPosition() const { return Offset(Memo()->Caret()); }

void MemoAccessible::setCursorPosition(int position) {
  const TextPoint point = PointAt(position);
  Memo()->Select(point, point);
}

int MemoAccessible::selectionCount() const { return Memo()->HasSelection() ? 1 : 0; }

void MemoAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  if (selectionIndex != 0 || !Memo()->HasSelection()) return;
  const auto [from, to] = Memo()->Selection();
  *startOffset = Offset(from);
  *endOffset = Offset(to);
}

// The memo has a single selection, so adding one replaces it.
void MemoAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void MemoAccessible::removeSelection(int selectionIndex) {
  // Selecting from the caret to the caret drops the selection and leaves the caret in place.
  if (selectionIndex == 0) Memo()->Select(Memo()->Caret(), Memo()->Caret());
}

void MemoAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex != 0) return;
  Memo()->Select(PointAt(startOffset), PointAt(endOffset));
}

QRect MemoAccessible::characterRect(int offset) const {
  const QRect inView = Memo()->CharacterRect(PointAt(offset));
  // The memo answers in viewport coordinates, Qt expects screen ones. A null rectangle must stay
  // null, since moving it would make it look like a place.
  return inView.isNull() ? QRect() : QRect(Memo()->viewport()->mapToGlobal(inView.topLeft()), inView.size());
}

int MemoAccessible::offsetAtPoint(const QPoint& point) const {
  const QPoint inView = Memo()->viewport()->mapFromGlobal(point);
  if (!Memo()->viewport()->rect().contains(inView)) return -1;
  return Offset(Memo()->PointAt(inView));
}

void MemoAccessible::scrollToSubstring(int startIndex, int) { Memo()->EnsureVisible(PointAt(startIndex)); }

QString MemoAccessible::attributes(int, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = characterCount();
  return {};
}

void InstallMemoAccessibility() { QAccessible::installFactory(MemoAccessibleFor); }

}  // namespace zwirnel
