#include "log_clipboard.h"

#include <QApplication>

namespace zwirnel {

void LogClipboard::Offer(QClipboard::Mode mode, std::function<QByteArray()> make) {
  QClipboard* clipboard = QApplication::clipboard();
  if (mode == QClipboard::Selection && !clipboard->supportsSelection()) return;
  auto* text = new LazyText(std::move(make));
  clipboard->setMimeData(text, mode);
  std::erase_if(offered_, [](const QPointer<LazyText>& offered) { return offered.isNull(); });
  offered_.emplace_back(text);
}

void LogClipboard::KeepOfferedTexts() {
  for (const QPointer<LazyText>& text : offered_) {
    if (text) text->Keep();
  }
  offered_.clear();
}

}  // namespace zwirnel
