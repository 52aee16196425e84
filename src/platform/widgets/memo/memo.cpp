// TMemo consists of these parts, in this order; each part it routes to is a
// unit of its own beside it:
//
// - Construction and the lines: the scroll area set up with its viewport and
//   scroll bar; lines set, replaced and added (whole, in parts, or copied)
//   into LogLines, and the flush that shows added lines at most twice a
//   second while the log grows.
// - Caret and selection: positions as UTF-16 offsets for the form library's
//   calls (SelStart, LineIndex), the selected text, selecting and showing a
//   range; the cursor's rules live in LogCursor.
// - Clipboard and menu: the selection offered to the clipboard and the X
//   primary selection (LogClipboard), and the context menu (log_menu).
// - Geometry: the size of the text's area, relayout after a resize or a
//   font change, and scrolling a point into view (LogGeometry,
//   LogScrollBar).
// - Events: keys (log_keys), painting (log_painter), the wheel, the mouse
//   with its drag that scrolls on a timer (LogMouse), the context menu by
//   key at the caret, focus, and the timers of the caret's blink and of the
//   drag; a screen reader is told of caret moves (LogAnnouncer).

#include "memo.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <utility>

#include "log_keys.h"
#include "log_menu.h"
#include "log_painter.h"

namespace zwirnel {

TMemo::TMemo(QWidget* parent) : QAbstractScrollArea(parent) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  viewport()->setCursor(Qt::IBeamCursor);
  Relayout();
}

TMemo::~TMemo() = default;

void TMemo::SetLine(int index, std::string_view text) {
  clipboard_.KeepOfferedTexts();
  lines_.Replace(index, text);
  geometry_.Forget();
  cursor_.KeepWithinLines();
  scrollBar_.UpdateRange();
}

void TMemo::SetLines(const std::vector<std::string>& lines) {
  clipboard_.KeepOfferedTexts();
  lines_.Clear();
  for (const std::string& line : lines) lines_.Append(line);
  announcer_.LinesKnown();
  geometry_.Forget();
  cursor_.MoveTo({}, false);
  geometry_.SetTop({});
  scrollBar_.UpdateRange();
}

bool TMemo::Add(std::string_view text) {
  const bool asItIs = lines_.Append(text);
  Added();
  return asItIs;
}

bool TMemo::AddJoined(std::string_view head, uint32_t key, std::string_view shared, std::string_view tail) {
  const bool asItIs = lines_.AppendJoined(head, key, shared, tail);
  Added();
  return asItIs;
}

void TMemo::AddCopies(int first, int count) {
  lines_.AppendCopies(first, count);
  Added();
}

void TMemo::Added() {
  cursor_.MoveTo({Count(), 0}, false);
  if (flushPending_) return;
  flushPending_ = true;
  QTimer::singleShot(0, this, [this] { Flush(); });
}

void TMemo::FlushIfDue() {
  if (CoarseSteadyNow() - lastFlush_ >= std::chrono::milliseconds(500)) Flush();
}

void TMemo::Flush() {
  if (!flushPending_) return;
  flushPending_ = false;
  lastFlush_ = CoarseSteadyNow();
  lines_.TakeCompressed();
  scrollBar_.UpdateRange();
  EnsureVisible(Caret());
  announcer_.TellLinesAdded();
  announcer_.TellCaretMoved();
}

int TMemo::LineIndex(int index) const { return ClampedToInt(geometry_.RowStart(index)); }

void TMemo::SetSelStart(int position) {
  Flush();
  cursor_.MoveTo(PointOf(position), false);
  CaretMoved();
}

int TMemo::SelStart() const { return ClampedToInt(PositionOf(Selection().first)); }

std::string TMemo::Text() const { return TextBetween({}, {Count(), 0}); }

std::string TMemo::SelectedText() const {
  const auto [from, to] = Selection();
  return TextBetween(from, to);
}

void TMemo::SelectAndShow(TextPoint from, TextPoint to) {
  Flush();
  cursor_.ForgetGoal();
  scrollBar_.ScrollTo(geometry_.TopCentring(from, to));
  Select(from, to);
}

void TMemo::Select(TextPoint anchor, TextPoint caret) {
  cursor_.Select(anchor, caret);
  CaretMoved();
}

void TMemo::SelectAll() {
  Flush();
  cursor_.SelectAll();
  viewport()->update();
  announcer_.TellCaretMoved();
}

void TMemo::CopyToClipboard() { OfferSelection(QClipboard::Clipboard); }

// A selection made with the mouse or the keys goes to the X primary
// selection, where the system has one, as in every text control.
void TMemo::OfferPrimarySelection() { OfferSelection(QClipboard::Selection); }

void TMemo::OfferSelection(QClipboard::Mode mode) {
  if (!HasSelection()) return;
  clipboard_.Offer(mode, Selection(), [&lines = lines_, selection = Selection()] {
    return BytesBetween(lines, selection.first, selection.second);
  });
}

std::unique_ptr<QMenu> TMemo::CreateContextMenu() {
  return LogContextMenu(
      this, HasSelection(), [this] { CopyToClipboard(); }, Count() > 0, [this] { SelectAll(); });
}

// The size of the area the text is shown in: inside the frame, left of the
// scroll bar. Worked out from the memo's own size, which holds before the
// memo is first shown, when the viewport's does not yet.
QSize TMemo::ViewSize() const {
  const QRect inside = contentsRect();
  return {inside.width() - verticalScrollBar()->sizeHint().width(), inside.height()};
}

void TMemo::Relayout() {
  geometry_.Relayout(font());
  scrollBar_.UpdateRange();
}

void TMemo::EnsureVisible(TextPoint point) { scrollBar_.ScrollTo(geometry_.TopShowing(point)); }

void TMemo::scrollContentsBy(int, int) { scrollBar_.FollowValue(); }

void TMemo::CaretMoved() {
  EnsureVisible(Caret());
  ShowCaret();
  announcer_.TellCaretMoved();
}

void TMemo::keyPressEvent(QKeyEvent* event) {
  Flush();
  if (event->matches(QKeySequence::Copy)) {
    CopyToClipboard();
  } else if (event->matches(QKeySequence::SelectAll)) {
    SelectAll();
    OfferPrimarySelection();
  } else if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, CaretMenuPoint(),
                                viewport()->mapToGlobal(CaretMenuPoint()));
    contextMenuEvent(&menuEvent);
  } else {
    const auto before = std::pair(cursor_.Anchor(), Caret());
    switch (CarryOutKey(*event, cursor_, geometry_)) {
      case KeyOutcome::kNone: return event->ignore();
      case KeyOutcome::kViewScrolled: return scrollBar_.Show();
      case KeyOutcome::kCaretMoved: CaretMoved(); break;
    }
    if (before != std::pair(cursor_.Anchor(), Caret())) OfferPrimarySelection();
  }
}

bool TMemo::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QAbstractScrollArea::viewportEvent(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  const QString text = OnToolTip ? OnToolTip(PointAt(help->pos()).line) : QString();
  if (text.isEmpty()) {
    QToolTip::hideText();
  } else {
    QToolTip::showText(help->globalPos(), text, viewport());
  }
  return true;
}

void TMemo::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  LogMarks marks{Selection(), std::nullopt, OnFoundText, OnStruckThrough};
  if (caretShown_ && hasFocus()) marks.caret = Caret();
  PaintLog(painter, geometry_, palette(), event->rect(), viewport()->rect(), marks);
}

void TMemo::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  Relayout();
}

void TMemo::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) Relayout();
}

// As in Qt's read-only text view: with Shift a notch scrolls a page; with
// Ctrl, which zooms there, the log keeps its size and does not scroll.
void TMemo::wheelEvent(QWheelEvent* event) {
  event->accept();
  if (event->modifiers() & Qt::ControlModifier) return;
  wheelAngle_ += event->angleDelta().y();
  const int notches = wheelAngle_ / 120;
  wheelAngle_ -= notches * 120;
  const bool byPage = event->modifiers() & Qt::ShiftModifier;
  for (int notch = 0; notch < std::abs(notches); ++notch) {
    const bool down = notches < 0;
    const int rows = byPage ? geometry_.PageRows(down) : QApplication::wheelScrollLines();
    scrollBar_.ScrollTo(Rows().Advance(geometry_.Top(), down ? rows : -rows));
  }
}

void TMemo::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  Flush();
  mouse_.Press(event->position().toPoint(), event->modifiers() & Qt::ShiftModifier);
  CaretMoved();
}

void TMemo::mouseMoveEvent(QMouseEvent* event) {
  if (mouse_.Dragging()) DragTo(event->position().toPoint());
}

// A drag above or below the view goes on scrolling on a timer while the
// pointer stays there.
void TMemo::DragTo(QPoint position) {
  const bool caretMoved = mouse_.DragTo(position, viewport()->height());
  if (!mouse_.OffView()) {
    dragScroll_.stop();
  } else if (!dragScroll_.isActive()) {
    dragScroll_.start(50, this);
  }
  scrollBar_.Show();
  if (caretMoved) CaretMoved();
}

void TMemo::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !mouse_.Release()) return QAbstractScrollArea::mouseReleaseEvent(event);
  dragScroll_.stop();
  OfferPrimarySelection();
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseDoubleClickEvent(event);
  mouse_.DoubleClick(event->position().toPoint());
  CaretMoved();
}

// A menu asked for by key is about the caret's line, which is brought into
// view first, as for any other key.
void TMemo::contextMenuEvent(QContextMenuEvent* event) {
  Flush();
  const bool byMouse = event->reason() == QContextMenuEvent::Mouse;
  if (!byMouse) EnsureVisible(Caret());
  const int line = byMouse ? PointAt(event->pos()).line : CaretLine();
  const std::unique_ptr<QMenu> menu = CreateContextMenu();
  if (OnContextMenu) OnContextMenu(*menu, line);
  menu->exec(byMouse ? event->globalPos() : viewport()->mapToGlobal(CaretMenuPoint()));
}

// Where a menu asked for by key opens: below the caret when it is in view,
// at the view's top left otherwise.
QPoint TMemo::CaretMenuPoint() const {
  const QRect caret = CharacterRect(Caret());
  return caret.isNull() ? QPoint(kMargin, kMargin) : caret.bottomLeft();
}

void TMemo::ShowCaret() {
  caretShown_ = true;
  const int flashTime = QApplication::cursorFlashTime();
  if (flashTime > 0 && hasFocus()) blink_.start(flashTime / 2, this);
  viewport()->update();
}

void TMemo::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  ShowCaret();
}

void TMemo::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  blink_.stop();
  caretShown_ = false;
  viewport()->update();
}

void TMemo::timerEvent(QTimerEvent* event) {
  if (event->timerId() == dragScroll_.timerId()) return DragTo(mouse_.DragPoint());
  if (event->timerId() != blink_.timerId()) return QAbstractScrollArea::timerEvent(event);
  caretShown_ = !caretShown_;
  viewport()->update();
}

}  // namespace zwirnel
