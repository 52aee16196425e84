#include "folder_browser.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>

#include "qt_text.h"

namespace zwirnel {

namespace {

FolderBrowser& ReplacedBrowser() {
  static FolderBrowser browser;
  return browser;
}

}  // namespace

void SetFolderBrowser(FolderBrowser browser) { ReplacedBrowser() = std::move(browser); }

bool SelectDirectory(const std::string& title, const std::string& root, std::string& folder) {
  if (ReplacedBrowser()) return ReplacedBrowser()(title, root, folder);
  const QString start = QFile::decodeName(QByteArray::fromStdString(folder.empty() ? root : folder));
  const QString chosen = QFileDialog::getExistingDirectory(QApplication::activeWindow(), ToQString(title), start,
                                                           QFileDialog::ShowDirsOnly);
  if (chosen.isEmpty()) return false;
  folder = QFile::encodeName(chosen).toStdString();
  return true;
}

}  // namespace zwirnel
