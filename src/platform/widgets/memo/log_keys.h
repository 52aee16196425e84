#pragma once

#include <QKeyEvent>

#include "log_cursor.h"
#include "log_geometry.h"

namespace zwirnel {

// What a key did to a log.
enum class KeyOutcome {
  kNone,         // not a key of the caret's: somebody else's to handle
  kCaretMoved,   // the caret moved, maybe with the selection and the view
  kViewScrolled  // the view scrolled; the caret stayed
};

// Carries out the caret's keys as Qt's read-only text views do: the
// platform's standard keys for characters, words, rows, row ends, pages and
// the ends of the text, with Shift extending the selection; Ctrl+Up and
// Ctrl+Down scroll a row.
KeyOutcome CarryOutKey(const QKeyEvent& key, LogCursor& cursor, LogGeometry& geometry);

}  // namespace zwirnel
