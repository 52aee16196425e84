// A stand-in for a file manager's org.freedesktop.FileManager1 service on
// the session bus: prints "ready" once it holds the name, then the
// addresses of each ShowItems call, one a line, and answers it.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>
#include <cstdio>

namespace {

class FileManagerStandIn : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() != "ShowItems" || message.arguments().size() != 2) return false;
    for (const QString& address : message.arguments().at(0).toStringList()) {
      std::printf("ShowItems %s\n", address.toUtf8().constData());
    }
    std::fflush(stdout);
    connection.send(message.createReply());
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QDBusConnection bus = QDBusConnection::sessionBus();
  FileManagerStandIn standIn;
  if (!bus.registerVirtualObject("/org/freedesktop/FileManager1", &standIn) ||
      !bus.registerService("org.freedesktop.FileManager1")) {
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  return QCoreApplication::exec();
}
