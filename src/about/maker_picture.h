#pragma once

#include <QImage>

namespace zwirnel {

// The maker's picture for the About window, 310 x 260 pixels, 24 bits, and
// the application icon, drawn in code.
QImage MakerPicture();
QImage ApplicationIconImage(int size);

}  // namespace zwirnel
