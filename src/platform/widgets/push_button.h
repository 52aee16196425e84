#pragma once

#include <QPushButton>
#include <QRect>
#include <functional>

namespace zwirnel {

// A push button with caption at place in parent whose clicks run onClick
// under the default error display. Enter presses the button while it has
// the focus; no button is a window's default button.
QPushButton* AddButton(QWidget* parent, const char* caption, QRect place, std::function<void()> onClick);

}  // namespace zwirnel
