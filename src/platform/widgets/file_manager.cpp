#include "file_manager.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QStringList>

#include "error_display.h"

namespace zwirnel {

namespace {

// How long the file manager may take to answer; it is started by the bus
// where it does not run yet.
constexpr int kAnswerMilliseconds = 10000;

bool AskFileManager(const std::string& file) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                     "org.freedesktop.FileManager1", "ShowItems");
  call << QStringList{QString::fromLatin1(FileAddress(file))} << QString();
  // Blocks the caller until the reply or the timeout; an error reply counts like no answer and
  // leads on to xdg-open.
  return bus.call(call, QDBus::Block, kAnswerMilliseconds).type() == QDBusMessage::ReplyMessage;
}

std::string FolderOf(const std::string& file) {
  const size_t slash = file.find_last_of('/');
  // For "/a.txt" the slash is at 0 and substr would give an empty path, so the root is named
  // outright; "/home/x/a.txt" gives "/home/x".
  return slash == 0 ? "/" : file.substr(0, slash);
}

}  // namespace

std::string FileAddress(const std::string& path) {
  // The slash is exempt from encoding so the path keeps its separators; a space becomes %20, the
  // single byte 0xE4 becomes %E4.
  return "file://" + QByteArray::fromStdString(path).toPercentEncoding("/").toStdString();
}

ShownBy AskToShowFile(const std::string& file) {
  if (AskFileManager(file)) return ShownBy::kFileManager;
  if (QProcess::startDetached("xdg-open", {QString::fromLatin1(FileAddress(FolderOf(file)))})) return ShownBy::kFolder;
  return ShownBy::kNothing;
}

void ShowInFileManager(const std::string& file) {
  if (AskToShowFile(file) != ShownBy::kNothing) return;
  ShowErrorBox(ApplicationTitle(), "Kein Dateimanager l\u00E4sst sich \u00F6ffnen, um " + file +
                                       " zu zeigen: kein Dienst org.freedesktop.FileManager1 antwortet, und "
                                       "xdg-open (Paket xdg-utils) ist nicht da");
}

}  // namespace zwirnel
