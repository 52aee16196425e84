#pragma once

#include "platform/widgets/memo/memo.h"

namespace zwirnel {

// Puts the memo's caret column characters after the beginning of line
// (counted from 1) and gives the memo the keyboard focus. A position beyond
// the end of the text puts the caret at the end.
void SetMemoCaret(TMemo* memo, int line, int column);

}  // namespace zwirnel
