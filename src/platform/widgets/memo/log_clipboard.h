#pragma once

#include <QByteArray>
#include <QClipboard>
#include <QPointer>
#include <functional>
#include <utility>
#include <vector>

#include "lazy_text.h"
#include "text_positions.h"

namespace zwirnel {

// What a log offers on the clipboard and as the primary selection. A text
// is made only when a program pastes it; the texts offered still read the
// lines they come from, so before those lines change or go they are made
// at once. Offers of the same part of the same lines (a selection made and
// then copied) share one text, which is made once for both.
class LogClipboard {
 public:
  LogClipboard() = default;
  LogClipboard(const LogClipboard&) = delete;
  LogClipboard& operator=(const LogClipboard&) = delete;
  ~LogClipboard() { KeepOfferedTexts(); }

  // Offers the text make gives of the part of the lines that part names,
  // on the clipboard or as the primary selection; as the latter only where
  // the system has one.
  void Offer(QClipboard::Mode mode, std::pair<TextPoint, TextPoint> part, std::function<QByteArray()> make);
  // Makes the texts offered so far, which no longer depend on the lines.
  void KeepOfferedTexts();

 private:
  struct Offered {
    QPointer<LazyText> text;
    std::pair<TextPoint, TextPoint> part;
  };
  std::vector<Offered> offered_;
};

}  // namespace zwirnel
