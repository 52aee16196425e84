#pragma once

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace zwirnel::testing {

// While it lives, receives the addresses of one scheme that the program asks
// the desktop to open, instead of the desktop.
class AddressCatcher : public QObject {
  Q_OBJECT

 public:
  explicit AddressCatcher(QString scheme = "https") : scheme_(std::move(scheme)) {
    QDesktopServices::setUrlHandler(scheme_, this, "Open");
  }
  ~AddressCatcher() override { QDesktopServices::unsetUrlHandler(scheme_); }

  QStringList opened;  // each address as its encoded text

 public slots:
  void Open(const QUrl& url) { opened << QString::fromLatin1(url.toEncoded()); }

 private:
  QString scheme_;
};

}  // namespace zwirnel::testing
