#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QClipboard>
#include <QMenu>
#include <QPointer>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "offset_window.h"
#include "platform/widgets/memo/lines/log_lines.h"
#include "wrapped_lines.h"

namespace zwirnel {

class LazyText;

// A character position in the text of a memo, in UTF-16 units. A log that
// nothing clears can grow past what an int holds.
using TextPosition = int64_t;

// A position as an int, for the interfaces that count in ints: positions
// beyond their reach stand at the last one they can name, as in the edit
// control.
inline int ClampedToInt(TextPosition position) {
  return static_cast<int>(std::clamp<TextPosition>(position, -1, std::numeric_limits<int>::max()));
}

// A character position in a memo: column (in UTF-16 units) of a line.
struct TextPoint {
  int line = 0;
  int column = 0;
  auto operator<=>(const TextPoint&) const = default;
};

// A read-only memo: the user can select and copy its text but not change
// it; word wrap at the memo's width, vertical scroll bar. Its text is a
// sequence of lines, each followed by a line break, so the control shows one
// more, empty, line at the end; Count does not include that one. Character
// positions count UTF-16 units, a line break as one.
//
// The lines are kept as bytes in compressed blocks (LogLines), and only the
// rows in view are laid out and painted, so a log of a million lines costs a
// fraction of its text and takes a line in no time. Added lines are shown, and scrolled to, when the
// event loop comes back, at a forced refresh at most twice a second, or
// before the caret or the view is used otherwise.
class TMemo : public QAbstractScrollArea {
 public:
  static constexpr int kMargin = 4;  // between the frame and the text

  explicit TMemo(QWidget* parent);
  ~TMemo() override;

  int Count() const { return lines_.Count(); }
  // The shown text of line index; empty for the line after the last.
  std::string Line(int index) const { return std::string(lines_[index]); }
  // The same without a copy, valid until the next call on the memo.
  std::string_view ShownLine(int index) const { return lines_[index]; }
  // Replaces the text of line index in place.
  void SetLine(int index, std::string_view text);
  void SetLines(const std::vector<std::string>& lines);
  // Appends a line at the end, moves the caret behind it and scrolls it into
  // view.
  void Add(std::string_view text);
  // Shows the lines added since the last flush and scrolls to the caret.
  void Flush();
  // The same, unless the last flush was less than half a second ago.
  void FlushIfDue();

  // The character position at which display row index (counted from 0 over
  // the rows of the word-wrapped text) begins, or -1 when the control has no
  // such row (the empty line at the end counts).
  int LineIndex(int index) const;
  // An empty selection at position, clamped to the text.
  void SetSelStart(int position);
  // Where the selection begins: the caret when nothing is selected. The
  // last position an int holds for a place beyond it.
  int SelStart() const;
  // The line the caret stands in.
  int CaretLine() const { return caret_.line; }
  // The selection, from its start to its end; both the caret when nothing
  // is selected.
  std::pair<TextPoint, TextPoint> Selection() const { return std::minmax(anchor_, caret_); }
  // Selects from one point to a later one, the caret at the end, and brings
  // the selection into the middle of the view when it is out of view.
  void SelectAndShow(TextPoint from, TextPoint to);
  TextPoint Caret() const { return caret_; }
  bool HasSelection() const { return anchor_ != caret_; }
  // Selects from anchor to caret (either may come first) and brings the
  // caret into view; an empty selection when both are one point.
  void Select(TextPoint anchor, TextPoint caret);
  // The text from one point to a later one, a line break between lines.
  std::string TextBetween(TextPoint from, TextPoint to) const;

  // The word-wrapped rows of the lines, as shown.
  const WrappedLines& Rows() const;
  // The point shown at a position in the viewport, and where the character
  // at a point is shown there: a null rectangle when it is out of view.
  TextPoint PointAt(QPoint position) const;
  QRect CharacterRect(TextPoint point) const;
  // Scrolls the least that brings point into view.
  void EnsureVisible(TextPoint point);

  // A point's place in the text counted in UTF-16 units from its start, a
  // line break as one, and back.
  TextPosition PositionOf(TextPoint point) const;
  TextPoint PointOf(TextPosition position) const;
  // The window through which assistive technology counts positions in
  // ints, moved to hold the caret first, and a point's offset there and back.
  const OffsetWindow& AccessibleOffsets() const;
  int AccessibleOffset(TextPoint point) const { return AccessibleOffsets().Offset(PositionOf(point)); }
  TextPoint AccessiblePoint(int offset) const { return PointOf(AccessibleOffsets().PositionAt(offset)); }

  // The whole text, every line followed by a line break.
  std::string Text() const;
  std::string SelectedText() const;
  void SelectAll();
  void CopyToClipboard();
  // The log's own commands, "Kopieren" and "Alles auswählen".
  std::unique_ptr<QMenu> CreateContextMenu();

  // Called with the context menu before it shows, and the line that the
  // pointer stands on, so that the owner can add commands to it.
  std::function<void(QMenu& menu, int line)> OnContextMenu;

  // The tooltip of the line that the pointer rests on; none when it gives
  // an empty text. A screen reader gets the caret line's as the log's
  // description, so that what it tells is not for the mouse alone.
  std::function<QString(int line)> OnToolTip;

  // The pieces of a line in view to mark as found text, as [begin, end)
  // columns, asked for as it is painted.
  std::function<void(int line, std::vector<std::pair<int, int>>& pieces)> OnFoundText;
  // Paints the lines in view again, for a change in what OnFoundText gives.
  void RepaintFoundText() { viewport()->update(); }

 protected:
  bool viewportEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  enum class Move {
    kCharLeft,
    kCharRight,
    kWordLeft,
    kWordRight,
    kRowUp,
    kRowDown,
    kRowStart,
    kRowEnd,
    kTextStart,
    kTextEnd
  };

  QSize ViewSize() const;
  int TopInset(RowPoint top) const;
  int RowsInView(RowPoint top) const;
  int VisibleRows() const;
  int PageRows(bool down) const;
  RowPoint TopShowingLast(RowPoint row) const;
  // The y in the viewport of a row at or below the top row.
  int ScreenY(RowPoint row) const;
  RowPoint RowOf(TextPoint point) const;
  RowPoint LastRow() const;
  void ScrollBarAction(int action);
  TextPoint AtGoalX(TextPoint from, RowPoint row);
  void Page(bool down, bool extend);
  void Relayout();
  void UpdateScrollRange();
  void ScrollTo(RowPoint top);
  TextPoint Moved(TextPoint from, Move move);
  std::optional<TextPoint> Collapsed(Move by, bool extend) const;
  TextPoint RowEnd(const QTextLayout& layout, int rowNumber, int line) const;
  QPoint CaretMenuPoint() const;
  bool HandleStandardKey(QKeyEvent* event);
  // What a drag selects by: characters after a click, whole words after a
  // double click, whole lines after a triple click.
  enum class DragUnit { kCharacter, kWord, kLine };
  void SelectUnitAt(DragUnit unit, TextPoint point);
  void DragByUnit(TextPoint point, int x);
  // The word or line around point, by the drag's unit.
  std::pair<TextPoint, TextPoint> UnitAround(TextPoint point) const;
  // Extends the selection to where the mouse was dragged, scrolling a row
  // towards it while it is above or below the text.
  void DragTo(QPoint position);
  void OfferPrimarySelection();
  // Offers the selection's text on the clipboard or as the primary
  // selection.
  void Offer(QClipboard::Mode mode);
  // Makes the texts offered so far, which still read the lines they come
  // from, before those lines change or go.
  void KeepOfferedTexts();
  TextPoint EndOf(int line) const;
  void MoveCaret(TextPoint to, bool extend);
  void ShowCaret();
  QList<QTextLayout::FormatRange> FoundTextIn(int line) const;
  // Tells assistive technology, when there is any, where the caret and the
  // selection are now.
  void TellCaretMoved();
  // Tells assistive technology of the lines added since it was told last.
  void TellLinesAdded();

  LogLines lines_;
  mutable WrappedLines wrapped_{lines_};
  TextPoint anchor_;
  TextPoint caret_;
  int goalX_ = -1;       // the x that moving up and down keeps to
  int pageCaretY_ = -1;  // the caret's height on screen that paging keeps to
  RowPoint top_;
  RowPoint lastTop_;  // the top at which the last row is at the bottom
  bool settingScrollBar_ = false;
  bool selecting_ = false;
  // What a drag selects by, and the word or line the click selected, which
  // the selection always keeps.
  DragUnit dragUnit_ = DragUnit::kCharacter;
  TextPoint unitStart_;
  TextPoint unitEnd_;
  bool caretShown_ = false;
  int wheelAngle_ = 0;
  QBasicTimer blink_;
  QBasicTimer dragScroll_;  // while the mouse is dragged above or below the text
  QPoint dragPoint_;
  std::chrono::steady_clock::time_point doubleClickTime_{};
  QPoint doubleClickPoint_;
  std::vector<QPointer<LazyText>> offered_;
  bool flushPending_ = false;
  int announcedLines_ = 0;      // the lines assistive technology was told of
  bool toldSelection_ = false;  // whether it was last told of a selection
  mutable OffsetWindow accessibleOffsets_;
  std::chrono::steady_clock::time_point lastFlush_{};
};

}  // namespace zwirnel
