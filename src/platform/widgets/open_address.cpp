#include "open_address.h"

#include <QDesktopServices>
#include <QUrl>

namespace zwirnel {

void OpenAddress(const std::string& address) {
  QDesktopServices::openUrl(QUrl(QString::fromStdString(address), QUrl::StrictMode));
}

// The folder's bytes go into the address percent-encoded, so a name that is
// not UTF-8 still names the folder.
void OpenFolder(const std::string& folder) {
  QDesktopServices::openUrl(QUrl::fromEncoded("file://" + QByteArray::fromStdString(folder).toPercentEncoding("/")));
}

}  // namespace zwirnel
