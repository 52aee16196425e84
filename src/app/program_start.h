#pragma once

#include <optional>

namespace zwirnel {

// --help and --version, answered without a display: the exit status when
// the command line asks for one of them (the text is on standard output),
// nothing otherwise.
std::optional<int> AnswerWithoutDisplay(int argc, char** argv);

// Makes the QApplication's start end with one German line on standard
// error and status 1 when no display can be reached, instead of Qt's
// English advice and an abort with a core dump. Qt's messages meanwhile
// wait, and are given out as usual once the application stands
// (EndStartWithoutDisplay).
void BeginStartWithoutDisplay();
void EndStartWithoutDisplay();

}  // namespace zwirnel
