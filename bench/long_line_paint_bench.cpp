// long_line_paint_bench: the log with a line of about 100 KB in view (a
// path that wraps into some 1,500 rows): the time of 20 repaints and of 20
// Down keys, each handled as the event loop handles it.
//   long_line_paint_bench
// Uses the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QKeyEvent>
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/widgets/memo/memo.h"

namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  zwirnel::TMemo memo(nullptr);
  memo.setGeometry(0, 0, 401, 289);  // the main window's log
  std::string longLine = "0: ";
  while (longLine.size() < 100000) longLine += "/ordner_" + std::to_string(longLine.size());
  memo.Add("Dateidoppel werden gesucht.");
  memo.Add(longLine);
  memo.Add("Fertig.");
  memo.show();
  QApplication::processEvents();
  QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::ControlModifier);
  QApplication::sendEvent(&memo, &home);
  QApplication::processEvents();

  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 20; ++i) memo.viewport()->repaint();
  const double repaints = MillisecondsSince(start);
  start = std::chrono::steady_clock::now();
  for (int i = 0; i < 20; ++i) {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&memo, &down);
    QApplication::processEvents();
  }
  const double keys = MillisecondsSince(start);
  std::printf("line of %zu bytes in view: 20 repaints %.0f ms, 20 Down keys %.0f ms\n", longLine.size(), repaints,
              keys);
  return 0;
}
