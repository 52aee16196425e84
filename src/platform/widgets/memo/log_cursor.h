#pragma once

#include <QTextLayout>
#include <optional>
#include <utility>

#include "log_geometry.h"
#include "log_lines/log_lines.h"
#include "text_positions.h"

namespace zwirnel {

// The caret and the selection of a log, and the rules by which keys and the
// mouse move them, as in Qt's text views: by characters and words, by rows
// at the x the first up or down move started from, by pages at the height
// on screen the first page move found the caret at, and by the word or line
// a double or triple click selected. It needs no widget: what a move scrolls
// it scrolls in the geometry, and whoever shows the log follows.
class LogCursor {
 public:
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
  // What a drag selects by: characters after a click, whole words after a
  // double click, whole lines after a triple click.
  enum class DragUnit { kCharacter, kWord, kLine };

  LogCursor(const LogLines& lines, LogGeometry& geometry) : lines_(lines), geometry_(geometry) {}

  TextPoint Caret() const { return caret_; }
  TextPoint Anchor() const { return anchor_; }
  bool HasSelection() const { return anchor_ != caret_; }
  // The selection, from its start to its end; both the caret when nothing
  // is selected.
  std::pair<TextPoint, TextPoint> Selection() const { return std::minmax(anchor_, caret_); }

  // Puts the caret at a point, the anchor with it unless the selection is
  // extended.
  void MoveTo(TextPoint to, bool extend);
  // Selects from anchor to caret; either may come first.
  void Select(TextPoint anchor, TextPoint caret);
  void SelectAll();
  // Keeps caret and anchor within their lines, after a line changed.
  void KeepWithinLines();
  // Moves by a key's step. Left or Right on a selection, not extending it,
  // goes to its start or its end.
  void MoveBy(Move move, bool extend);
  // Page Down or Page Up: scrolls the view by a page and takes the caret
  // along to the same height on screen; a page down that cannot scroll
  // takes it to the last row, a page up that reaches the top to the first.
  void Page(bool down, bool extend);
  // Forgets the x that up and down keep to, as a click or a find does.
  void ForgetGoal() { goalX_ = -1; }

  // Selects the word or the line at point, the unit a drag then keeps and
  // grows by.
  void SelectUnitAt(DragUnit unit, TextPoint point);
  // A press of the mouse button: a drag from here selects by characters.
  void StartCharacterDrag() { dragUnit_ = DragUnit::kCharacter; }
  // Extends the selection to a point dragged to, x being where in the view
  // the pointer is; false when the selection stays as it is.
  bool DragTo(TextPoint point, int x);

 private:
  TextPoint Moved(TextPoint from, Move move);
  std::optional<TextPoint> Collapsed(Move by, bool extend) const;
  TextPoint AtGoalX(TextPoint from, RowPoint row);
  TextPoint RowEnd(const QTextLayout& layout, int rowNumber, int line) const;
  bool DragByUnit(TextPoint point, int x);
  std::pair<TextPoint, TextPoint> UnitAround(TextPoint point) const;
  const WrappedLines& Rows() const { return geometry_.Rows(); }

  const LogLines& lines_;
  LogGeometry& geometry_;
  TextPoint anchor_;
  TextPoint caret_;
  int goalX_ = -1;       // the x that moving up and down keeps to
  int pageCaretY_ = -1;  // the caret's height on screen that paging keeps to
  // What a drag selects by, and the word or line the click selected, which
  // the selection always keeps.
  DragUnit dragUnit_ = DragUnit::kCharacter;
  TextPoint unitStart_;
  TextPoint unitEnd_;
};

}  // namespace zwirnel
