#pragma once

#include <QByteArray>
#include <QMimeData>
#include <functional>
#include <memory>
#include <optional>

namespace zwirnel {

// A text made when it is first asked for, once, in one pass, as UTF-8. A
// text that cannot be made for want of memory is given up, and the default
// error display says why.
class TextMadeOnce {
 public:
  explicit TextMadeOnce(std::function<QByteArray()> make) : make_(std::move(make)) {}

  // The text; nothing when there was not memory enough to make it.
  const QByteArray* Made();

 private:
  std::function<QByteArray()> make_;
  std::optional<QByteArray> text_;
  bool failed_ = false;
};

// Text offered on the clipboard or as the primary selection that is made
// only when a program first asks for it: copying a log of millions of lines
// costs nothing at once, and a paste the text's own size, however often it
// is pasted, and however many offers share the text. The bytes are handed
// out shared, not copied, and stay with whoever holds them (a transfer to
// another program still under way) after the offer is gone.
class LazyText : public QMimeData {
 public:
  explicit LazyText(std::shared_ptr<TextMadeOnce> text) : text_(std::move(text)) {}

  QStringList formats() const override;
  bool hasFormat(const QString& mimeType) const override;

  // Makes the text now, so that it no longer depends on what it is made
  // from.
  void Keep() { text_->Made(); }
  const std::shared_ptr<TextMadeOnce>& Text() const { return text_; }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  std::shared_ptr<TextMadeOnce> text_;
};

}  // namespace zwirnel
