/*
 * Draws the About picture and the application icon with QPainter. Both share one motif, two
 * crossing sine waves, fitted to the box and pen width the caller passes. The icon is painted
 * through a painter from outside, with its measures taken from the size, so one routine serves
 * images and other paint devices.
 */
#include "maker_picture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace zwirnel {

namespace {

// Two threads twisted into one: the picture's motif and the icon's.
void DrawTwistedThreads(QPainter& painter, const QRectF& box, qreal width) {
  const QColor colors[] = {QColor(214, 91, 36), QColor(38, 104, 168)};
  for (int thread = 0; thread < 2; ++thread) {
    QPainterPath path;
    // Half a period apart, the threads mirror each other about the box's centre line and cross
    // where the sine is zero.
    const qreal phase = thread == 0 ? 0.0 : 0.5;
    for (int step = 0; step <= 48; ++step) {
      const qreal t = step / 48.0;
      const qreal x = box.left() + t * box.width();
      const qreal wave = std::sin((t * 3.0 + phase) * 2 * 3.14159265358979);
      // Step 4 gives t = 1/12 and a sine of 1; in MakerPicture's 100-high box, thread 0 is then
      // 41.7 below the centre, which leaves 8.3 for half the 9-wide pen.
      const qreal y = box.center().y() + wave * box.height() / 2.4;
      if (step == 0)
        path.moveTo(x, y);
      else
        path.lineTo(x, y);
    }
    painter.setPen(QPen(colors[thread], width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
  }
}

}  // namespace

QImage MakerPicture() {
  QImage picture(310, 260, QImage::Format_RGB888);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 260);
  sky.setColorAt(0, QColor(250, 244, 230));
  sky.setColorAt(1, QColor(222, 230, 240));
  painter.fillRect(picture.rect(), sky);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 255, 255, 170));
  painter.drawEllipse(QPointF(155, 110), 120, 80);
  DrawTwistedThreads(painter, QRectF(40, 60, 230, 100), 9);
  painter.setBrush(QColor(60, 60, 70));
  painter.drawRect(0, 200, 310, 60);
  return picture;
}

void PaintApplicationIcon(QPainter& painter, qreal size) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(250, 244, 230));
  painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1.0, size - 1.0), size / 6.0, size / 6.0);
  DrawTwistedThreads(painter, QRectF(size * 0.12, size * 0.25, size * 0.76, size * 0.5), size / 10.0);
}

QImage ApplicationIconImage(int size) {
  QImage icon(size, size, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, and the rounded square leaves the corners unpainted.
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  PaintApplicationIcon(painter, size);
  return icon;
}

}  // namespace zwirnel
