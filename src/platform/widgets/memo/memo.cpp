#include "memo.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <tuple>
#include <utility>

#include "lazy_text.h"

namespace zwirnel {

namespace {

// Qt's own text for its text controls' commands, in the language loaded.
QString QtText(const char* text) { return QCoreApplication::translate("QWidgetTextControl", text); }

QString WithShortcut(const QString& text, QKeySequence::StandardKey key) {
  return text + '\t' + QKeySequence(key).toString(QKeySequence::NativeText);
}

}  // namespace

TMemo::TMemo(QWidget* parent) : QAbstractScrollArea(parent) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  viewport()->setCursor(Qt::IBeamCursor);
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int action) { ScrollBarAction(action); });
  Relayout();
}

TMemo::~TMemo() { KeepOfferedTexts(); }

void TMemo::SetLine(int index, std::string_view text) {
  KeepOfferedTexts();
  lines_.Replace(index, text);
  wrapped_.Forget();
  caret_ = std::min(caret_, EndOf(caret_.line));
  anchor_ = std::min(anchor_, EndOf(anchor_.line));
  UpdateScrollRange();
  viewport()->update();
}

void TMemo::SetLines(const std::vector<std::string>& lines) {
  KeepOfferedTexts();
  lines_.Clear();
  for (const std::string& line : lines) lines_.Append(line);
  announcedLines_ = Count();
  wrapped_.Forget();
  anchor_ = caret_ = {};
  top_ = {};
  UpdateScrollRange();
  viewport()->update();
}

void TMemo::Add(std::string_view text) {
  lines_.Append(text);
  anchor_ = caret_ = {Count(), 0};
  if (flushPending_) return;
  flushPending_ = true;
  QTimer::singleShot(0, this, [this] { Flush(); });
}

void TMemo::FlushIfDue() {
  if (std::chrono::steady_clock::now() - lastFlush_ >= std::chrono::milliseconds(500)) Flush();
}

void TMemo::Flush() {
  if (!flushPending_) return;
  flushPending_ = false;
  lastFlush_ = std::chrono::steady_clock::now();
  UpdateScrollRange();
  EnsureVisible(caret_);
  viewport()->update();
  TellLinesAdded();
  TellCaretMoved();
}

// A screen reader reads out what a flush shows anew, at most as often as
// flushes come.
void TMemo::TellLinesAdded() {
  const int firstNew = std::exchange(announcedLines_, Count());
  if (!QAccessible::isActive() || firstNew >= Count()) return;
  const TextPoint from{firstNew, 0};
  QAccessibleTextInsertEvent inserted(this, AccessibleOffset(from),
                                      QString::fromStdString(TextBetween(from, {Count(), 0})));
  QAccessible::updateAccessibility(&inserted);
}

int TMemo::LineIndex(int index) const {
  if (index < 0) return -1;
  TextPosition position = 0;
  for (int line = 0; line <= Count(); ++line) {
    const auto layout = Rows().LayOut(line);
    if (index < layout->lineCount()) return ClampedToInt(position + layout->lineAt(index).textStart());
    index -= layout->lineCount();
    position += layout->text().size() + 1;
  }
  return -1;
}

void TMemo::SetSelStart(int position) {
  Flush();
  MoveCaret(PointOf(position), false);
}

int TMemo::SelStart() const { return ClampedToInt(PositionOf(std::min(anchor_, caret_))); }

std::string TMemo::Text() const { return TextBetween({}, {Count(), 0}); }

std::string TMemo::SelectedText() const {
  const auto [from, to] = Selection();
  return TextBetween(from, to);
}

std::string TMemo::TextBetween(TextPoint from, TextPoint to) const {
  std::string text;
  text.reserve(lines_.BytesBefore(std::min(to.line + 1, Count())) - lines_.BytesBefore(from.line));
  for (int line = from.line; line <= to.line; ++line) {
    const std::string_view bytes = lines_[line];
    const size_t begin = line == from.line ? Utf8OffsetOf(bytes, static_cast<size_t>(from.column)) : 0;
    const size_t end = line == to.line ? Utf8OffsetOf(bytes, static_cast<size_t>(to.column)) : bytes.size();
    text += bytes.substr(begin, end - begin);
    if (line != to.line) text += '\n';
  }
  return text;
}

void TMemo::SelectAndShow(TextPoint from, TextPoint to) {
  Flush();
  goalX_ = -1;
  const RowPoint row = RowOf(from);
  if (row < top_ || Rows().Advance(top_, VisibleRows() - 1) < RowOf(to)) {
    ScrollTo(Rows().Advance(row, -(VisibleRows() - 1) / 2));
  }
  Select(from, to);
}

void TMemo::Select(TextPoint anchor, TextPoint caret) {
  anchor_ = anchor;
  MoveCaret(caret, true);
}

void TMemo::SelectAll() {
  Flush();
  anchor_ = {};
  caret_ = {Count(), 0};
  viewport()->update();
  TellCaretMoved();
}

void TMemo::CopyToClipboard() {
  if (HasSelection()) Offer(QClipboard::Clipboard);
}

// The selection's text is made only when it is pasted; before the lines it
// is made from change, it is made at once.
void TMemo::Offer(QClipboard::Mode mode) {
  const auto [from, to] = Selection();
  auto* text = new LazyText([this, from, to] { return TextBetween(from, to); });
  QApplication::clipboard()->setMimeData(text, mode);
  std::erase_if(offered_, [](const QPointer<LazyText>& offered) { return offered.isNull(); });
  offered_.emplace_back(text);
}

void TMemo::KeepOfferedTexts() {
  for (const QPointer<LazyText>& text : offered_) {
    if (text) text->Keep();
  }
  offered_.clear();
}

std::unique_ptr<QMenu> TMemo::CreateContextMenu() {
  auto menu = std::make_unique<QMenu>(this);
  QAction* copy = menu->addAction(WithShortcut(QtText("&Copy"), QKeySequence::Copy), [this] { CopyToClipboard(); });
  copy->setEnabled(HasSelection());
  menu->addSeparator();
  QAction* all = menu->addAction(WithShortcut(QtText("Select All"), QKeySequence::SelectAll), [this] { SelectAll(); });
  all->setEnabled(Count() > 0);
  return menu;
}

// The size of the area the text is shown in: inside the frame, left of the
// scroll bar. Worked out from the memo's own size, which holds before the
// memo is first shown, when the viewport's does not yet.
QSize TMemo::ViewSize() const {
  const QRect inside = contentsRect();
  return {inside.width() - verticalScrollBar()->sizeHint().width(), inside.height()};
}

// The margin above the text's first row scrolls with the text, as in Qt's
// own text views: a view that starts at the first row shows it, any other
// view shows its first row at the top edge.
int TMemo::TopInset(RowPoint top) const { return top == RowPoint{} ? kMargin : 0; }

int TMemo::RowsInView(RowPoint top) const {
  return std::max(1, (ViewSize().height() - TopInset(top)) / Rows().RowHeight());
}

int TMemo::VisibleRows() const { return RowsInView(top_); }

// What a page scrolls by, as Page Down and Page Up do: down, the rows in
// view (below the margin only while it shows); up, as many rows as the
// view's height holds.
int TMemo::PageRows(bool down) const {
  return down ? VisibleRows() : std::max(1, ViewSize().height() / Rows().RowHeight());
}

// The first top at which row is the last row wholly in view.
RowPoint TMemo::TopShowingLast(RowPoint row) const {
  if (row <= Rows().Advance({}, RowsInView({}) - 1)) return {};
  const RowPoint second = Rows().Advance({}, 1);
  return std::max(Rows().Advance(row, 1 - RowsInView(second)), second);
}

int TMemo::ScreenY(RowPoint row) const { return TopInset(top_) + Rows().Distance(top_, row) * Rows().RowHeight(); }

// The rows at the memo's width now: a hidden memo learns of a new size only
// when it is shown, and its lines are laid out before that.
const WrappedLines& TMemo::Rows() const {
  wrapped_.SetWidth(ViewSize().width() - 2 * kMargin);
  return wrapped_;
}

void TMemo::Relayout() {
  wrapped_.SetFont(font());
  top_.row = std::min(top_.row, Rows().RowsOf(top_.line) - 1);
  UpdateScrollRange();
}

void TMemo::UpdateScrollRange() {
  lastTop_ = TopShowingLast(LastRow());
  QScrollBar* bar = verticalScrollBar();
  settingScrollBar_ = true;
  bar->setRange(0, lastTop_.line);
  settingScrollBar_ = false;
  ScrollTo(top_);
}

void TMemo::ScrollTo(RowPoint top) {
  top_ = std::clamp(top, RowPoint{}, lastTop_);
  settingScrollBar_ = true;
  // The scroll bar counts lines, so that a long log is never laid out
  // whole; its handle is as long as the lines in view.
  verticalScrollBar()->setPageStep(Rows().Advance(top_, VisibleRows() - 1).line - top_.line + 1);
  verticalScrollBar()->setValue(top_.line);
  settingScrollBar_ = false;
  viewport()->update();
}

// The scroll bar moved by the user: its value is the line at the top.
void TMemo::scrollContentsBy(int, int) {
  const int line = verticalScrollBar()->value();
  if (settingScrollBar_ || line == top_.line) return;
  top_ = line >= lastTop_.line ? lastTop_ : RowPoint{line, 0};
  viewport()->update();
}

// Its arrows and a click beside its handle scroll by rows, as the keys do,
// not by lines, which may wrap into many rows.
void TMemo::ScrollBarAction(int action) {
  int rows = 0;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: rows = 1; break;
    case QAbstractSlider::SliderSingleStepSub: rows = -1; break;
    case QAbstractSlider::SliderPageStepAdd: rows = PageRows(true); break;
    case QAbstractSlider::SliderPageStepSub: rows = -PageRows(false); break;
    default: return;
  }
  ScrollTo(Rows().Advance(top_, rows));
  verticalScrollBar()->setSliderPosition(top_.line);
}

void TMemo::EnsureVisible(TextPoint point) {
  const RowPoint row = RowOf(point);
  if (row < top_) {
    ScrollTo(row);
  } else if (Rows().Advance(top_, VisibleRows() - 1) < row) {
    ScrollTo(TopShowingLast(row));
  }
}

RowPoint TMemo::RowOf(TextPoint point) const { return {point.line, Rows().RowOf(point.line, point.column)}; }

RowPoint TMemo::LastRow() const { return {Rows().LastLine(), Rows().RowsOf(Rows().LastLine()) - 1}; }

TextPoint TMemo::PointAt(QPoint position) const {
  // The top margin belongs to the first row in view; only above the view
  // (a drag) lie the rows before it.
  const int inset = TopInset(top_);
  const int y = position.y() < 0 ? position.y() - inset : std::max(position.y() - inset, 0);
  const int rowsDown = (y >= 0 ? y : y - Rows().RowHeight() + 1) / Rows().RowHeight();
  const RowPoint row = Rows().Advance(top_, rowsDown);
  const auto layout = Rows().LayOut(row.line);
  return {row.line, layout->lineAt(row.row).xToCursor(position.x() - kMargin)};
}

TextPoint TMemo::EndOf(int line) const { return {line, static_cast<int>(Utf16Length(lines_[line]))}; }

TextPosition TMemo::PositionOf(TextPoint point) const {
  return static_cast<TextPosition>(lines_.Utf16Before(point.line)) + point.column;
}

const OffsetWindow& TMemo::AccessibleOffsets() const {
  accessibleOffsets_.Follow(PositionOf(caret_), PositionOf({Count(), 0}), [this](TextPosition position) {
    return PositionOf({PointOf(position).line, 0});
  });
  return accessibleOffsets_;
}

TextPoint TMemo::PointOf(TextPosition position) const {
  const auto [line, column] = lines_.LineAtUtf16(static_cast<size_t>(std::max<TextPosition>(position, 0)));
  return {line, static_cast<int>(column)};
}

TextPoint TMemo::Moved(TextPoint from, Move move) {
  const auto layout = Rows().LayOut(from.line);
  const int rowNumber = Rows().RowOf(from.line, from.column);
  const QTextLine row = layout->lineAt(rowNumber);
  const auto toRow = [&](int rows) { return AtGoalX(from, Rows().Advance({from.line, rowNumber}, rows)); };
  switch (move) {
    case Move::kCharLeft:
    case Move::kWordLeft:
      if (from.column == 0) return from.line == 0 ? from : EndOf(from.line - 1);
      return {from.line,
              layout->previousCursorPosition(
                  from.column, move == Move::kWordLeft ? QTextLayout::SkipWords : QTextLayout::SkipCharacters)};
    case Move::kCharRight:
    case Move::kWordRight:
      if (from == EndOf(from.line)) return from.line == Count() ? from : TextPoint{from.line + 1, 0};
      return {from.line,
              layout->nextCursorPosition(
                  from.column, move == Move::kWordRight ? QTextLayout::SkipWords : QTextLayout::SkipCharacters)};
    case Move::kRowUp: return toRow(-1);
    case Move::kRowDown: return toRow(1);
    case Move::kRowStart: return {from.line, row.textStart()};
    case Move::kRowEnd: return RowEnd(*layout, rowNumber, from.line);
    case Move::kTextStart: return {};
    case Move::kTextEnd: return {Count(), 0};
  }
  return from;
}

// The place in row nearest to the x that moves up and down keep to, which
// the first such move takes from from.
TextPoint TMemo::AtGoalX(TextPoint from, RowPoint row) {
  if (goalX_ < 0) {
    const RowPoint fromRow = RowOf(from);
    goalX_ = static_cast<int>(Rows().LayOut(from.line)->lineAt(fromRow.row).cursorToX(from.column));
  }
  return {row.line, Rows().LayOut(row.line)->lineAt(row.row).xToCursor(goalX_)};
}

// Paging scrolls the view by what it shows and moves the caret with it, to
// the height on screen where the first of a run of page moves found it, as
// Qt's text views do; a page down that cannot scroll takes the caret to the
// last row, a page up that reaches the top to the first.
void TMemo::Page(bool down, bool extend) {
  EnsureVisible(caret_);
  RowPoint row = RowOf(caret_);
  if (pageCaretY_ < 0) pageCaretY_ = ScreenY(row);
  const int caretY = pageCaretY_;
  const RowPoint pageUp = Rows().Advance(top_, -PageRows(false));
  if (down ? lastTop_ <= top_ : pageUp == RowPoint{}) {
    ScrollTo(down ? top_ : RowPoint{});
    row = down ? LastRow() : RowPoint{};
  } else {
    ScrollTo(down ? Rows().Advance(top_, PageRows(true)) : pageUp);
    do {
      const RowPoint next = Rows().Advance(row, down ? 1 : -1);
      if (next == row) break;
      row = next;
    } while (down ? row < top_ || ScreenY(row) < caretY : row >= top_ && ScreenY(row) > caretY);
  }
  MoveCaret(AtGoalX(caret_, row), extend);
  pageCaretY_ = caretY;
}

// A row that wraps ends before the space it broke at, so that the caret
// stays on it; a row broken inside a word, or after "/", ends after its last
// character.
TextPoint TMemo::RowEnd(const QTextLayout& layout, int rowNumber, int line) const {
  if (rowNumber + 1 == layout.lineCount()) return EndOf(line);
  const QTextLine row = layout.lineAt(rowNumber);
  const int end = row.textStart() + row.textLength();
  return {line, end > row.textStart() && layout.text()[end - 1].isSpace() ? end - 1 : end};
}

void TMemo::MoveCaret(TextPoint to, bool extend) {
  pageCaretY_ = -1;
  caret_ = to;
  if (!extend) anchor_ = to;
  EnsureVisible(caret_);
  ShowCaret();
  TellCaretMoved();
}

void TMemo::TellCaretMoved() {
  if (!QAccessible::isActive()) return;
  const int caret = AccessibleOffset(caret_);
  QAccessibleTextCursorEvent moved(this, caret);
  QAccessible::updateAccessibility(&moved);
  // A selection that a move took away is told of too, as an empty one.
  if (!HasSelection() && !toldSelection_) return;
  toldSelection_ = HasSelection();
  const auto [from, to] = Selection();
  QAccessibleTextSelectionEvent selected(this, AccessibleOffset(from), AccessibleOffset(to));
  selected.setCursorPosition(caret);
  QAccessible::updateAccessibility(&selected);
}

QRect TMemo::CharacterRect(TextPoint point) const {
  const RowPoint target{point.line, Rows().RowOf(point.line, point.column)};
  for (int down = 0; down <= VisibleRows(); ++down) {
    if (Rows().Advance(top_, down) != target) continue;
    const auto layout = Rows().LayOut(point.line);  // the row lives as long as its layout
    const QTextLine row = layout->lineAt(target.row);
    const int x = static_cast<int>(row.cursorToX(point.column));
    const int width = std::max(1, static_cast<int>(row.cursorToX(point.column + 1)) - x);
    return {kMargin + x, TopInset(top_) + down * Rows().RowHeight(), width, Rows().RowHeight()};
  }
  return {};
}

bool TMemo::HandleStandardKey(QKeyEvent* event) {
  static constexpr struct {
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select;
    Move by;
  } kMoves[] = {
      {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Move::kCharLeft},
      {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Move::kCharRight},
      {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, Move::kWordLeft},
      {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, Move::kWordRight},
      {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Move::kRowUp},
      {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Move::kRowDown},
      {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Move::kRowStart},
      {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Move::kRowEnd},
      {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Move::kTextStart},
      {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Move::kTextEnd},
  };
  for (const bool down : {false, true}) {
    const bool extend = event->matches(down ? QKeySequence::SelectNextPage : QKeySequence::SelectPreviousPage);
    if (!extend && !event->matches(down ? QKeySequence::MoveToNextPage : QKeySequence::MoveToPreviousPage)) continue;
    Page(down, extend);
    return true;
  }
  if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && event->modifiers() == Qt::ControlModifier) {
    ScrollTo(Rows().Advance(top_, event->key() == Qt::Key_Down ? 1 : -1));  // the caret stays where it is
    return true;
  }
  for (const auto& entry : kMoves) {
    const bool extend = event->matches(entry.select);
    if (!extend && !event->matches(entry.move)) continue;
    if (entry.by != Move::kRowUp && entry.by != Move::kRowDown) goalX_ = -1;
    MoveCaret(Collapsed(entry.by, extend).value_or(Moved(caret_, entry.by)), extend);
    return true;
  }
  return false;
}

// Left or Right on a selection, not extending it, goes to its start or its
// end rather than a character from the caret.
std::optional<TextPoint> TMemo::Collapsed(Move by, bool extend) const {
  if (extend || anchor_ == caret_ || (by != Move::kCharLeft && by != Move::kCharRight)) return std::nullopt;
  return by == Move::kCharLeft ? std::min(anchor_, caret_) : std::max(anchor_, caret_);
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
  } else if (const auto [anchor, caret] = std::pair(anchor_, caret_); HandleStandardKey(event)) {
    if (anchor != anchor_ || caret != caret_) OfferPrimarySelection();
  } else {
    event->ignore();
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

// Only the rows within the area to paint are drawn, so that a line of a
// hundred thousand characters costs no more than the rows of it in view.
void TMemo::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRect clip = event->rect() & viewport()->rect().adjusted(0, TopInset(top_), 0, 0);
  painter.setClipRect(clip);
  const auto [from, to] = Selection();
  const bool drawCaret = caretShown_ && hasFocus();
  int y = TopInset(top_) - top_.row * Rows().RowHeight();
  for (int line = top_.line; line <= Count() && y < viewport()->height(); ++line) {
    const auto layout = Rows().LayOut(line);
    QList<QTextLayout::FormatRange> selection = FoundTextIn(line);
    if (from.line <= line && line <= to.line) {
      const int begin = line == from.line ? from.column : 0;
      // A selected line break shows as a selected space behind the line.
      const int end = line == to.line ? to.column : static_cast<int>(layout->text().size()) + 1;
      QTextCharFormat format;
      format.setBackground(palette().highlight());
      format.setForeground(palette().highlightedText());
      selection.append({begin, end - begin, format});
    }
    painter.setPen(palette().text().color());
    const QPointF at(kMargin, y);
    layout->draw(&painter, at, selection, clip);
    if (drawCaret && line == caret_.line) layout->drawCursor(&painter, at, caret_.column);
    y += layout->lineCount() * Rows().RowHeight();
  }
}

// Found text keeps the text's colour on a tint of the selection's, so that
// it reads in light and dark palettes alike and stays apart from the
// selection.
QList<QTextLayout::FormatRange> TMemo::FoundTextIn(int line) const {
  QList<QTextLayout::FormatRange> ranges;
  if (!OnFoundText) return ranges;
  std::vector<std::pair<int, int>> pieces;
  OnFoundText(line, pieces);
  QColor tint = palette().highlight().color();
  tint.setAlphaF(0.35f);
  QTextCharFormat format;
  format.setBackground(tint);
  for (const auto& [begin, end] : pieces) ranges.append({begin, end - begin, format});
  return ranges;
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
    ScrollTo(Rows().Advance(top_, (down ? 1 : -1) * (byPage ? PageRows(down) : QApplication::wheelScrollLines())));
  }
}

// A press soon after a double click, where it was, is a triple click: it
// selects the line.
void TMemo::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  Flush();
  goalX_ = -1;
  selecting_ = true;
  const QPoint position = event->position().toPoint();
  const bool tripleClick = std::chrono::steady_clock::now() - doubleClickTime_ <
                               std::chrono::milliseconds(QApplication::doubleClickInterval()) &&
                           (position - doubleClickPoint_).manhattanLength() < QApplication::startDragDistance();
  if (tripleClick) return SelectUnitAt(DragUnit::kLine, PointAt(position));
  dragUnit_ = DragUnit::kCharacter;
  MoveCaret(PointAt(position), event->modifiers() & Qt::ShiftModifier);
}

void TMemo::mouseMoveEvent(QMouseEvent* event) {
  if (selecting_) DragTo(event->position().toPoint());
}

void TMemo::DragTo(QPoint position) {
  dragPoint_ = position;
  const int rowsOff = position.y() < 0 ? -1 : position.y() >= viewport()->height() ? 1 : 0;
  if (rowsOff == 0) {
    dragScroll_.stop();
  } else {
    if (!dragScroll_.isActive()) dragScroll_.start(50, this);
    ScrollTo(Rows().Advance(top_, rowsOff));
  }
  const TextPoint point = PointAt(position);
  if (dragUnit_ == DragUnit::kCharacter) return MoveCaret(point, true);
  DragByUnit(point, position.x());
}

// After a double or triple click the selection keeps the word or line first
// selected and grows by whole lines, or to the nearer end of the word under
// the pointer (none while the pointer is beside it), as in Qt's text views.
void TMemo::DragByUnit(TextPoint point, int x) {
  const bool backwards = point < unitStart_;
  if (!backwards && point <= unitEnd_) {
    anchor_ = unitStart_;
    return MoveCaret(unitEnd_, true);
  }
  const auto [start, end] = UnitAround(point);
  if (dragUnit_ == DragUnit::kLine) {
    anchor_ = backwards ? unitEnd_ : unitStart_;
    return MoveCaret(backwards ? start : end, true);
  }
  const auto layout = Rows().LayOut(point.line);
  const QTextLine row = layout->lineForTextPosition(start.column);
  if (!row.isValid() || layout->lineForTextPosition(end.column).lineNumber() != row.lineNumber()) return;
  const qreal startX = row.cursorToX(start.column) + kMargin;
  const qreal endX = row.cursorToX(end.column) + kMargin;
  if (x < startX || x > endX) return;
  anchor_ = backwards ? unitEnd_ : unitStart_;
  MoveCaret(x - startX < endX - x ? start : end, true);
}

std::pair<TextPoint, TextPoint> TMemo::UnitAround(TextPoint point) const {
  if (dragUnit_ == DragUnit::kLine) {
    return {{point.line, 0}, point.line == Count() ? EndOf(point.line) : TextPoint{point.line + 1, 0}};
  }
  const auto [begin, end] = WordAround(*Rows().LayOut(point.line), point.column);
  return {{point.line, begin}, {point.line, end}};
}

void TMemo::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !selecting_) return QAbstractScrollArea::mouseReleaseEvent(event);
  selecting_ = false;
  dragScroll_.stop();
  OfferPrimarySelection();
}

// A selection made with the mouse or the keys goes to the X primary
// selection, where the system has one, as in every text control.
void TMemo::OfferPrimarySelection() {
  if (HasSelection() && QApplication::clipboard()->supportsSelection()) Offer(QClipboard::Selection);
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseDoubleClickEvent(event);
  selecting_ = true;
  doubleClickTime_ = std::chrono::steady_clock::now();
  doubleClickPoint_ = event->position().toPoint();
  SelectUnitAt(DragUnit::kWord, PointAt(doubleClickPoint_));
}

// Selects the word (double click) or the line (triple click) at point, the
// unit a drag then keeps and grows by.
void TMemo::SelectUnitAt(DragUnit unit, TextPoint point) {
  dragUnit_ = unit;
  std::tie(unitStart_, unitEnd_) = UnitAround(point);
  anchor_ = unitStart_;
  MoveCaret(unitEnd_, true);
}

// A menu asked for by key is about the caret's line, which is brought into
// view first, as for any other key.
void TMemo::contextMenuEvent(QContextMenuEvent* event) {
  Flush();
  const bool byMouse = event->reason() == QContextMenuEvent::Mouse;
  if (!byMouse) EnsureVisible(caret_);
  const int line = byMouse ? PointAt(event->pos()).line : caret_.line;
  const std::unique_ptr<QMenu> menu = CreateContextMenu();
  if (OnContextMenu) OnContextMenu(*menu, line);
  menu->exec(byMouse ? event->globalPos() : viewport()->mapToGlobal(CaretMenuPoint()));
}

// Where a menu asked for by key opens: below the caret when it is in view,
// at the view's top left otherwise.
QPoint TMemo::CaretMenuPoint() const {
  const QRect caret = CharacterRect(caret_);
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
  if (event->timerId() == dragScroll_.timerId()) return DragTo(dragPoint_);
  if (event->timerId() != blink_.timerId()) return QAbstractScrollArea::timerEvent(event);
  caretShown_ = !caretShown_;
  viewport()->update();
}

}  // namespace zwirnel
