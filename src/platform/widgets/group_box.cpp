/*
 * Paints a captioned frame and passes the trimmed caption to one control as its accessible name;
 * FrameTop sets the row from the font, so a text height of 15 pixels puts the line at row 7.
 */
#include "group_box.h"

#include <qdrawutil.h>

#include <QPainter>

#include "qt_text.h"

namespace zwirnel {

namespace {

constexpr int kCaptionIndent = 8;

}  // namespace

TGroupBox::TGroupBox(const std::string& caption, QWidget* parent) : QWidget(parent), caption_(ToQString(caption)) {}

void TGroupBox::Labels(QWidget* control) {
  labelled_ = control;
  control->setAccessibleName(caption_.trimmed());
}

int TGroupBox::FrameTop() const { return fontMetrics().height() / 2; }

void TGroupBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect frame(0, FrameTop(), width(), height() - FrameTop());
  qDrawShadeRect(&painter, frame, palette(), /*sunken=*/true, 1, 0);
  const QRect caption(kCaptionIndent, 0, fontMetrics().horizontalAdvance(caption_), fontMetrics().height());
  // Clears the frame line behind the caption, so it must come after the frame and before the text.
  painter.fillRect(caption, palette().window());
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter, caption_);
}

}  // namespace zwirnel
