/*
 * Turns line and column into one text offset for the caret.
 */
#include "unit3.h"

namespace zwirnel {

void SetMemoCaret(TMemo* memo, int line, int column) {
  const int lineStart = memo->LineIndex(line - 1);
  memo->SetSelStart(lineStart + column);
  memo->setFocus();
}

}  // namespace zwirnel
