#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QMenu>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "log_announcer.h"
#include "log_clipboard.h"
#include "log_cursor.h"
#include "log_geometry.h"
#include "log_lines/log_lines.h"
#include "log_mouse.h"
#include "log_scroll_bar.h"
#include "offset_window.h"
#include "platform/widgets/coarse_clock.h"
#include "text_positions.h"
#include "wrapped_lines.h"

namespace zwirnel {

// A read-only memo: the user can select and copy its text but not change
// it; word wrap at the memo's width, vertical scroll bar. Its text is a
// sequence of lines, each followed by a line break, so the control shows one
// more, empty, line at the end; Count does not include that one. Character
// positions count UTF-16 units, a line break as one.
//
// The lines are kept as bytes in compressed blocks (LogLines), and only the
// rows in view are laid out and painted, so a log of a million lines costs a
// fraction of its text and takes a line in no time. Added lines are shown,
// and scrolled to, when the event loop comes back, at a forced refresh at
// most twice a second, or before the caret or the view is used otherwise.
//
// The memo routes events to its parts: the caret and selection with their
// rules (LogCursor), where rows stand in the view (LogGeometry), the
// painting (PaintLog) and what it offers to paste (LogClipboard).
class TMemo : public QAbstractScrollArea {
 public:
  static constexpr int kMargin = LogGeometry::kMargin;  // between the frame and the text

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
  // view; true when the line shows text as it is (DisplayText).
  bool Add(std::string_view text);
  // The same for the line head + shared + tail, whose shared part key
  // stands for (LogLines::AppendJoined).
  bool AddJoined(std::string_view head, uint32_t key, std::string_view shared, std::string_view tail);
  // The same for copies of the lines first to first + count - 1
  // (LogLines::AppendCopies).
  void AddCopies(int first, int count);
  // Lines added from here on begin a block of the log of their own, which a
  // copy of them can share (LogLines::BeginBlock).
  void BeginBlock() { lines_.BeginBlock(); }
  // The keys of AddJoined given from here on stand for new texts.
  void ForgetPartKeys() { lines_.ForgetPartKeys(); }
  // How often lines were set or all replaced (LogLines::Edits).
  uint64_t Edits() const { return lines_.Edits(); }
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
  int CaretLine() const { return cursor_.Caret().line; }
  // The selection, from its start to its end; both the caret when nothing
  // is selected.
  std::pair<TextPoint, TextPoint> Selection() const { return cursor_.Selection(); }
  // Selects from one point to a later one, the caret at the end, and brings
  // the selection into the middle of the view when it is out of view.
  void SelectAndShow(TextPoint from, TextPoint to);
  TextPoint Caret() const { return cursor_.Caret(); }
  bool HasSelection() const { return cursor_.HasSelection(); }
  // Selects from anchor to caret (either may come first) and brings the
  // caret into view; an empty selection when both are one point.
  void Select(TextPoint anchor, TextPoint caret);
  // The text from one point to a later one, a line break between lines.
  std::string TextBetween(TextPoint from, TextPoint to) const { return zwirnel::TextBetween(lines_, from, to); }

  // The word-wrapped rows of the lines, as shown.
  const WrappedLines& Rows() const { return geometry_.Rows(); }
  // The point shown at a position in the viewport, and where the character
  // at a point is shown there: a null rectangle when it is out of view.
  TextPoint PointAt(QPoint position) const { return geometry_.PointAt(position); }
  QRect CharacterRect(TextPoint point) const { return geometry_.CharacterRect(point); }
  // Scrolls the least that brings point into view.
  void EnsureVisible(TextPoint point);

  // A point's place in the text counted in UTF-16 units from its start, a
  // line break as one, and back.
  TextPosition PositionOf(TextPoint point) const { return zwirnel::PositionOf(lines_, point); }
  TextPoint PointOf(TextPosition position) const { return zwirnel::PointOf(lines_, position); }
  // The window through which assistive technology counts positions in
  // ints, moved to hold the caret first, and a point's offset there and back.
  const OffsetWindow& AccessibleOffsets() const { return announcer_.Offsets(); }
  int AccessibleOffset(TextPoint point) const { return announcer_.Offset(point); }
  TextPoint AccessiblePoint(int offset) const { return announcer_.PointAt(offset); }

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
  // Whether a line in view is painted struck through, asked for as it is
  // painted; its text stays as it is.
  std::function<bool(int line)> OnStruckThrough;
  // Paints the lines in view again, for a change in what OnFoundText or
  // OnStruckThrough gives.
  void RepaintMarks() { viewport()->update(); }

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
  // Moves the caret behind the lines added and has them shown soon.
  void Added();
  QSize ViewSize() const;
  void Relayout();
  QPoint CaretMenuPoint() const;
  // Extends the selection to where the mouse was dragged, scrolling a row
  // towards it while it is above or below the text.
  void DragTo(QPoint position);
  void OfferPrimarySelection();
  void OfferSelection(QClipboard::Mode mode);
  // Shows the caret where the cursor has moved it, and tells of it.
  void CaretMoved();
  void ShowCaret();

  LogLines lines_;
  LogGeometry geometry_{lines_, [this] { return ViewSize(); }};
  LogCursor cursor_{lines_, geometry_};
  LogScrollBar scrollBar_{verticalScrollBar(), geometry_, [this] { viewport()->update(); }};
  LogMouse mouse_{cursor_, geometry_};
  LogClipboard clipboard_;
  LogAnnouncer announcer_{this, lines_, cursor_};
  bool caretShown_ = false;
  int wheelAngle_ = 0;
  QBasicTimer blink_;
  QBasicTimer dragScroll_;  // while the mouse is dragged above or below the text
  bool flushPending_ = false;
  std::chrono::steady_clock::time_point lastFlush_{};
};

}  // namespace zwirnel
