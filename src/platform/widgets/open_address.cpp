#include "open_address.h"

#include <QDesktopServices>
#include <QUrl>

namespace zwirnel {

void OpenAddress(const std::string& address) {
  QDesktopServices::openUrl(QUrl(QString::fromStdString(address), QUrl::StrictMode));
}

}  // namespace zwirnel
