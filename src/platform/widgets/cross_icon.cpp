/*
 * Draws the icon on demand through an engine that copies three colours from the palette when it is
 * made, so a later palette change needs a new icon. Requests for a pixmap pass through
 * scaledPixmap, which fills a transparent pixmap with the same paint that serves direct drawing.
 */
#include "cross_icon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

namespace zwirnel {

namespace {

class CrossIconEngine : public QIconEngine {
 public:
  explicit CrossIconEngine(const QPalette& palette)
      : normal_(palette.color(QPalette::Active, QPalette::WindowText)),
        active_(palette.color(QPalette::Active, QPalette::ButtonText)),
        disabled_(palette.color(QPalette::Disabled, QPalette::WindowText)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    const QColor colour = mode == QIcon::Disabled ? disabled_ : mode == QIcon::Active ? active_ : normal_;
    // A cross over the middle half of the square, its strokes an eighth of
    // its side and at least 1.5 pixels wide.
    const qreal side = std::min(rect.width(), rect.height());
    // QRect::center() is a whole pixel and 0.5 moves to its middle: for 16 by 16 at the origin it
    // is 7, so the cross runs from 3.5 to 11.5.
    const QRectF cross(rect.center().x() + 0.5 - side / 4, rect.center().y() + 0.5 - side / 4, side / 2, side / 2);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(colour, std::max(1.5, side / 8), Qt::SolidLine, Qt::RoundCap));
    painter->drawLine(cross.topLeft(), cross.bottomRight());
    painter->drawLine(cross.topRight(), cross.bottomLeft());
    painter->restore();
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1.0);
  }

  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    QPixmap pixmap(size * scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, pixmap.rect(), mode, state);
    painter.end();
    // Set only after painting, so that paint works in device pixels: size 16 at scale 2 is drawn
    // as 32.
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
  }

  QIconEngine* clone() const override { return new CrossIconEngine(*this); }

 private:
  QColor normal_;
  QColor active_;
  QColor disabled_;
};

}  // namespace

// The QIcon takes ownership of the engine.
QIcon CrossIcon(const QPalette& palette) { return QIcon(new CrossIconEngine(palette)); }

}  // namespace zwirnel
