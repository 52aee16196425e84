#pragma once

#include <QMimeData>
#include <functional>
#include <optional>
#include <string>

namespace zwirnel {

// Text offered on the clipboard or as the primary selection that is made
// only when a program first asks for it, once, in one pass, as UTF-8:
// copying a log of millions of lines costs nothing at once, and a paste the
// text's own size. A text that cannot be made for want of memory is given
// up, and the default error display says why.
class LazyText : public QMimeData {
 public:
  explicit LazyText(std::function<std::string()> make) : make_(std::move(make)) {}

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
  const std::string* Made() const;

  std::function<std::string()> make_;
  mutable std::optional<std::string> text_;
  mutable bool failed_ = false;
};

}  // namespace zwirnel
