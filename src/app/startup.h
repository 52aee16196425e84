#pragma once

#include "platform/widgets/application.h"
#include "product/version.h"

namespace zwirnel {

// Creates the three windows, hidden: the main window, the sources dialog and
// the About window; appends the version to the log's line 4 and the About
// text's line 6, gives every window the main window's caption and puts the
// log's caret at the beginning of the empty line below the banner.
void StartUp(TApplication& application);

}  // namespace zwirnel
