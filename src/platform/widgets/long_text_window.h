#pragma once

#include <string>

class QWidget;

namespace zwirnel {

// Shows text, of any number of lines, in a window of its own that waits
// for no answer: a field that scrolls and can be read line by line, also
// by a screen reader, and an OK button that closes the window. The window
// is never taller than two thirds of the screen it opens on.
void ShowLongText(QWidget* parent, const char* objectName, const char* title, const std::string& text);

}  // namespace zwirnel
