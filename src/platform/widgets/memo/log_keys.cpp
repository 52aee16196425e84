/*
 * Turns a key event into a caret move or a scroll and reports which it was. Page keys are tried
 * first, then Ctrl+Up and Ctrl+Down, then the table of standard keys, and the first match ends the
 * search. Caret moves go through the cursor, which may scroll the geometry too, while a row scroll
 * changes the geometry alone.
 */
#include "log_keys.h"

namespace zwirnel {

namespace {

using Move = LogCursor::Move;

struct KeyMove {
  QKeySequence::StandardKey move;
  QKeySequence::StandardKey select;
  Move by;
};

constexpr KeyMove kMoves[] = {
    {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Move::kCharLeft},
    {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Move::kCharRight},
    {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, Move::kWordLeft},
    {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, Move::kWordRight},
    {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Move::kRowUp},
    {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Move::kRowDown},
    {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Move::kRowStart},
    {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Move::kRowEnd},
    {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Move::kTextStart},
    {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Move::kTextEnd},
};

}  // namespace

KeyOutcome CarryOutKey(const QKeyEvent& key, LogCursor& cursor, LogGeometry& geometry) {
  for (const bool down : {false, true}) {
    const bool extend = key.matches(down ? QKeySequence::SelectNextPage : QKeySequence::SelectPreviousPage);
    if (!extend && !key.matches(down ? QKeySequence::MoveToNextPage : QKeySequence::MoveToPreviousPage)) continue;
    cursor.Page(down, extend);
    return KeyOutcome::kCaretMoved;
  }
  // The modifiers must be Ctrl alone, so Ctrl+Shift+Up goes on to the table. Standing before the
  // table, this wins where a platform also binds Ctrl+Up to a caret move.
  if ((key.key() == Qt::Key_Up || key.key() == Qt::Key_Down) && key.modifiers() == Qt::ControlModifier) {
    // SetTop clamps the row, so scrolling stops at either end.
    geometry.SetTop(geometry.Rows().Advance(geometry.Top(), key.key() == Qt::Key_Down ? 1 : -1));
    return KeyOutcome::kViewScrolled;
  }
  for (const KeyMove& entry : kMoves) {
    const bool extend = key.matches(entry.select);
    if (!extend && !key.matches(entry.move)) continue;
    // The outcome is the same when the caret has nowhere to go, as with Left at the start of the
    // text.
    cursor.MoveBy(entry.by, extend);
    return KeyOutcome::kCaretMoved;
  }
  return KeyOutcome::kNone;
}

}  // namespace zwirnel
