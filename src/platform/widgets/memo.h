#pragma once

#include <QMenu>
#include <QPlainTextEdit>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zwirnel {

// A read-only memo: the user can select and copy its text but not change
// it; word wrap, vertical scroll bar. Its text is a sequence of lines, each
// followed by a line break, so the control shows one more, empty, line at
// the end; Count does not include that one.
//
// Added lines are collected and put into the control together: when the
// event loop comes back, at a forced refresh at most twice a second, or
// before the text is read or changed otherwise. Each insertion costs time in
// proportion to the whole text, so inserting line by line would make a long
// report quadratic.
class TMemo : public QPlainTextEdit {
 public:
  explicit TMemo(QWidget* parent);

  int Count() const;
  // The same, without putting collected lines into the control first.
  int CountAdded() const { return document()->blockCount() - 1 + pendingLines_; }
  std::string Line(int index) const;
  // Replaces the text of line index in place.
  void SetLine(int index, std::string_view text);
  void SetLines(const std::vector<std::string>& lines);
  // Appends a line at the end, moves the caret behind it and scrolls it into
  // view.
  void Add(std::string_view text);
  // Puts the lines added since the last flush into the control.
  void Flush();
  // The same, unless the last flush was less than half a second ago.
  void FlushIfDue();

  // The character position at which line index begins, or -1 when the
  // control has no such line (the empty line at the end counts).
  int LineIndex(int index) const;
  // An empty selection at position, clamped to the end of the text.
  void SetSelStart(int position);
  int SelStart() const;

  // Called with the context menu before it shows, and the line that the
  // pointer stands on, so that the owner can add commands to it.
  std::function<void(QMenu& menu, int line)> OnContextMenu;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // Flushes before the control's text is read.
  void Settle() const { const_cast<TMemo*>(this)->Flush(); }

  QString pending_;
  int pendingLines_ = 0;
  std::chrono::steady_clock::time_point lastFlush_{};
};

}  // namespace zwirnel
