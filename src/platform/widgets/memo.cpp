#include "memo.h"

#include <QScrollBar>
#include <QTextBlock>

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

int TMemo::Count() const { return document()->blockCount() - 1; }

std::string TMemo::Line(int index) const { return ToBytes(document()->findBlockByNumber(index).text()); }

void TMemo::SetLine(int index, std::string_view text) {
  QTextCursor cursor(document()->findBlockByNumber(index));
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  cursor.insertText(ToQString(text));
}

void TMemo::SetLines(const std::vector<std::string>& lines) {
  QString text;
  for (const std::string& line : lines) text += ToQString(line) + '\n';
  setPlainText(text);
}

void TMemo::Add(std::string_view text) {
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(ToQString(text) + '\n');
  setTextCursor(cursor);
  ensureCursorVisible();
}

int TMemo::LineIndex(int index) const {
  const QTextBlock block = document()->findBlockByNumber(index);
  return block.isValid() ? block.position() : -1;
}

void TMemo::SetSelStart(int position) {
  QTextCursor cursor(document());
  cursor.setPosition(std::clamp(position, 0, document()->characterCount() - 1));
  setTextCursor(cursor);
}

int TMemo::SelStart() const { return textCursor().position(); }

}  // namespace zwirnel
