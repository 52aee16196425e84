#include "log_clipboard.h"

#include <QApplication>
#include <algorithm>
#include <memory>

namespace zwirnel {

// The lines did not change since any text still offered was offered
// (KeepOfferedTexts), so an offer of the same part gives the same text.
void LogClipboard::Offer(QClipboard::Mode mode, std::pair<TextPoint, TextPoint> part,
                         std::function<QByteArray()> make) {
  QClipboard* clipboard = QApplication::clipboard();
  if (mode == QClipboard::Selection && !clipboard->supportsSelection()) return;
  std::erase_if(offered_, [](const Offered& offered) { return offered.text.isNull(); });
  const auto same =
      std::find_if(offered_.begin(), offered_.end(), [&](const Offered& offered) { return offered.part == part; });
  auto* text =
      new LazyText(same != offered_.end() ? same->text->Text() : std::make_shared<TextMadeOnce>(std::move(make)));
  clipboard->setMimeData(text, mode);
  offered_.push_back({text, part});
}

void LogClipboard::KeepOfferedTexts() {
  for (const Offered& offered : offered_) {
    if (offered.text) offered.text->Keep();
  }
  offered_.clear();
}

}  // namespace zwirnel
