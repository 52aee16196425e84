#pragma once

#include <QByteArray>
#include <QMimeData>
#include <functional>
#include <optional>

namespace zwirnel {

// Text offered on the clipboard or as the primary selection that is made
// only when a program first asks for it, once, in one pass, as UTF-8:
// copying a log of millions of lines costs nothing at once, and a paste the
// text's own size, however often it is pasted. The bytes are handed out
// shared, not copied, and stay with whoever holds them (a transfer to
// another program still under way) after the offer is gone. A text that
// cannot be made for want of memory is given up, and the default error
// display says why.
class LazyText : public QMimeData {
 public:
  explicit LazyText(std::function<QByteArray()> make) : make_(std::move(make)) {}

  QStringList formats() const override;
  bool hasFormat(const QString& mimeType) const override;

  // Makes the text now, so that it no longer depends on what it is made
  // from.
  void Keep() { Made(); }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  // The text, made when it is first asked for; nothing when there was not
  // memory enough to make it.
  const QByteArray* Made() const;

  std::function<QByteArray()> make_;
  mutable std::optional<QByteArray> text_;
  mutable bool failed_ = false;
};

}  // namespace zwirnel
