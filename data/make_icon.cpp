// make_icon: writes the application icon as a PNG of the given size, or as
// a scalable SVG drawing of the same picture.
//   make_icon SIZE FILE.png
//   make_icon svg FILE.svg
#include <QGuiApplication>
#include <QPainter>
#include <QSvgGenerator>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "about/maker_picture.h"

namespace {

constexpr int kSvgSize = 128;  // the drawing's own units; the file scales to any size

bool WriteSvg(const char* file) {
  QSvgGenerator svg;
  svg.setFileName(QString::fromLocal8Bit(file));
  svg.setSize(QSize(kSvgSize, kSvgSize));
  svg.setViewBox(QRect(0, 0, kSvgSize, kSvgSize));
  svg.setTitle(QStringLiteral("Zwirnel"));
  QPainter painter;
  if (!painter.begin(&svg)) return false;
  zwirnel::PaintApplicationIcon(painter, kSvgSize);
  return painter.end();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_icon SIZE FILE.png | make_icon svg FILE.svg\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  if (std::string_view(argv[1]) == "svg") return WriteSvg(argv[2]) ? 0 : 1;
  return zwirnel::ApplicationIconImage(std::atoi(argv[1])).save(argv[2]) ? 0 : 1;
}
