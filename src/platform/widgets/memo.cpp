/*
 * Gathers added lines in pending_ and inserts them into the document as one piece. Methods that
 * need line numbers or positions flush first, so these cover every added line; SetLines replaces
 * everything and drops what is pending.
 */
#include "memo.h"

#include <QContextMenuEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <memory>

#include "qt_text.h"

namespace zwirnel {

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setUndoRedoEnabled(false);
}

int TMemo::Count() const {
  Settle();
  // The text "a\nb\n" makes three blocks, the last one empty, and counts as 2.
  return document()->blockCount() - 1;
}

std::string TMemo::Line(int index) const {
  Settle();
  return ToBytes(document()->findBlockByNumber(index).text());
}

void TMemo::SetLine(int index, std::string_view text) {
  Flush();
  QTextCursor cursor(document()->findBlockByNumber(index));
  // The selection stops before the block's separator, so the following line stays separate.
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  cursor.insertText(ToQString(text));
}

void TMemo::SetLines(const std::vector<std::string>& lines) {
  QString text;
  for (const std::string& line : lines) text += ToQString(line) + '\n';
  pending_.clear();
  pendingLines_ = 0;
  setPlainText(text);
}

void TMemo::Add(std::string_view text) {
  // Only the first line of a batch starts a timer. An empty text still adds a line break, so
  // pending_ is never empty after an Add.
  if (pending_.isEmpty()) QTimer::singleShot(0, this, [this] { Flush(); });
  pending_ += ToQString(text);
  pending_ += '\n';
  ++pendingLines_;
}

void TMemo::FlushIfDue() {
  if (std::chrono::steady_clock::now() - lastFlush_ >= std::chrono::milliseconds(500)) Flush();
}

void TMemo::Flush() {
  if (pending_.isEmpty()) return;
  lastFlush_ = std::chrono::steady_clock::now();
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(pending_);
  pending_.clear();
  pendingLines_ = 0;
  // Moves the caret to the end and drops any selection, so even a read such as Line or SelStart
  // does this when lines are pending.
  setTextCursor(cursor);
  ensureCursorVisible();
}

int TMemo::LineIndex(int index) const {
  Settle();
  const QTextBlock block = document()->findBlockByNumber(index);
  return block.isValid() ? block.position() : -1;
}

void TMemo::SetSelStart(int position) {
  Flush();
  QTextCursor cursor(document());
  // characterCount includes the final block separator: "ab\n" counts 4, so 3 is the last valid
  // position.
  cursor.setPosition(std::clamp(position, 0, document()->characterCount() - 1));
  setTextCursor(cursor);
}

void TMemo::contextMenuEvent(QContextMenuEvent* event) {
  // Flushing can scroll the text, so it comes before the line under the pointer is looked up.
  Flush();
  const std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
  if (OnContextMenu) OnContextMenu(*menu, cursorForPosition(event->pos()).blockNumber());
  menu->exec(event->globalPos());
}

int TMemo::SelStart() const {
  Settle();
  return textCursor().position();
}

}  // namespace zwirnel
