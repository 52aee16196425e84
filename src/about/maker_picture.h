#pragma once

#include <QImage>
#include <QPainter>

namespace zwirnel {

// The maker's picture for the About window, 310 x 260 pixels, 24 bits, and
// the application icon, drawn in code.
QImage MakerPicture();
QImage ApplicationIconImage(int size);

// Paints the application icon into a square of the given size at the
// painter's origin, on any paint device (an image, an SVG file).
void PaintApplicationIcon(QPainter& painter, qreal size);

}  // namespace zwirnel
