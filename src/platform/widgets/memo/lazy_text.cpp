#include "lazy_text.h"

#include <QTimer>
#include <new>
#include <stdexcept>

#include "platform/widgets/error_display.h"

namespace zwirnel {

QStringList LazyText::formats() const { return {"text/plain", "text/plain;charset=utf-8"}; }

bool LazyText::hasFormat(const QString& mimeType) const { return formats().contains(mimeType); }

const QByteArray* TextMadeOnce::Made() {
  if (text_ || failed_) return text_ ? &*text_ : nullptr;
  try {
    text_ = make_();
  } catch (const std::bad_alloc& error) {
    // Asked for from inside the event loop, which no exception may reach;
    // said once, however often it is asked for again.
    failed_ = true;
    QTimer::singleShot(0, [message = std::string(error.what())] { ShowException(std::runtime_error(message)); });
    return nullptr;
  }
  return &*text_;
}

// The bytes are handed out shared, without a copy; a QString is the
// caller's own, made for each request.
QVariant LazyText::retrieveData(const QString& mimeType, QMetaType type) const {
  const QByteArray* text = hasFormat(mimeType) ? text_->Made() : nullptr;
  if (text == nullptr) return {};
  if (type.id() == QMetaType::QString) return QString::fromUtf8(*text);
  return *text;
}

}  // namespace zwirnel
