#include "open_address.h"

#include <QDesktopServices>
#include <QUrl>

#include "error_display.h"
#include "file_manager.h"

namespace zwirnel {

namespace {

// Where the desktop has no program to open an address with (no xdg-open),
// Qt only prints a line to standard error; the user is told instead.
void Open(const QUrl& address, const std::string& shown) {
  if (QDesktopServices::openUrl(address)) return;
  ShowErrorBox(ApplicationTitle(), "Kein Programm l\u00E4sst sich starten, um " + shown +
                                       " zu \u00F6ffnen: xdg-open (Paket xdg-utils) ist nicht da oder schlug fehl");
}

}  // namespace

void OpenAddress(const std::string& address) { Open(QUrl(QString::fromStdString(address), QUrl::StrictMode), address); }

// The folder's bytes go into the address percent-encoded, so a name that is
// not UTF-8 still names the folder.
void OpenFolder(const std::string& folder) {
  Open(QUrl::fromEncoded(QByteArray::fromStdString(FileAddress(folder))), folder);
}

}  // namespace zwirnel
