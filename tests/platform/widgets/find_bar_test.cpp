#include "platform/widgets/find_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace zwirnel {
namespace {

// The relative luminance of a colour and the contrast of two, as the web's
// accessibility guidelines define them (4.5 for text to read).
double Luminance(QRgb pixel) {
  const auto channel = [](int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) + 0.0722 * channel(qBlue(pixel));
}

double Contrast(QRgb one, QRgb other) {
  const double a = Luminance(one), b = Luminance(other);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// A dark palette as desktops' colour schemes give it: light text on dark
// grey windows and buttons.
QPalette DarkPalette() {
  QPalette palette(QColor(0x42, 0x42, 0x45), QColor(0x2e, 0x2f, 0x30));
  palette.setColor(QPalette::WindowText, QColor(0xdd, 0xdd, 0xdd));
  palette.setColor(QPalette::ButtonText, QColor(0xdd, 0xdd, 0xdd));
  palette.setColor(QPalette::Text, QColor(0xdd, 0xdd, 0xdd));
  palette.setColor(QPalette::Base, QColor(0x24, 0x24, 0x24));
  return palette;
}

// The close button's cross against the bar behind it, in the Fusion style
// with a light and a dark palette: its strongest pixel reads as text does.
TEST(FindBar, TheCloseButtonReadsInLightAndDarkPalettes) {
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  const struct {
    const char* name;
    QPalette palette;
  } cases[] = {{"light", QApplication::style()->standardPalette()}, {"dark", DarkPalette()}};
  for (const auto& paletteCase : cases) {
    SCOPED_TRACE(paletteCase.name);
    QApplication::setPalette(paletteCase.palette);
    QWidget window;
    window.resize(418, 319);
    auto* control = new QPlainTextEdit(&window);
    control->setGeometry(8, 8, 401, 289);
    FindBar bar(control);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bar.Open();
    auto* close = bar.findChild<QToolButton*>();
    ASSERT_NE(close, nullptr);
    const QImage image = bar.grab().toImage();
    const QRect button = close->geometry();
    const QRgb background = image.pixel(button.topLeft());
    EXPECT_LT(Contrast(background, paletteCase.palette.color(QPalette::Window).rgb()), 1.1)
        << "the corner shows the bar's own colour";
    double strongest = 1;
    for (int y = button.top(); y <= button.bottom(); ++y) {
      for (int x = button.left(); x <= button.right(); ++x) {
        strongest = std::max(strongest, Contrast(image.pixel(x, y), background));
      }
    }
    EXPECT_GE(strongest, 4.5);
  }
}

}  // namespace
}  // namespace zwirnel
