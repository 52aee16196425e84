#pragma once

#include <QIcon>
#include <QPalette>

namespace zwirnel {

// A close button's cross drawn in the palette's text colours, so that it
// reads on light and dark palettes alike (a style's own close icon is a
// picture of fixed colours, black in Fusion): the window's text colour on
// the window behind a flat button, the button's text colour on the panel a
// flat button shows under the pointer, the disabled text colour when
// disabled. Drawn anew at every size and pixel ratio asked for.
QIcon CrossIcon(const QPalette& palette);

}  // namespace zwirnel
