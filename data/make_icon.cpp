// make_icon: writes the application icon as a PNG of the given size.
//   make_icon SIZE FILE
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

#include "about/maker_picture.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_icon SIZE FILE\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  return zwirnel::ApplicationIconImage(std::atoi(argv[1])).save(argv[2]) ? 0 : 1;
}
