/*
 * Answers the help and version options before any Qt object exists, and holds back Qt's messages
 * while the application is built. AnswerWithoutDisplay comes first and ends the run if it returns
 * a status. Otherwise BeginStartWithoutDisplay must precede the QApplication's construction and
 * EndStartWithoutDisplay follow it. Between the two, HoldMessage collects messages in one static
 * list, which the end call gives out in order and empties.
 */
#include "program_start.h"

#include <unistd.h>

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <string_view>
#include <vector>

#include "product/maker.h"
#include "product/version.h"

namespace zwirnel {

namespace {

constexpr char kHelp[] =
    "Aufruf: zwirnel [-platform NAME]\n"
    "Findet Dateien mit gleichem Namen (Groß- und Kleinschreibung zählt nicht) in\n"
    "den Verzeichnissen seiner Quellenliste und vergleicht ihren Inhalt; ein\n"
    "Programm für den Schreibtisch, das eine X11- oder Wayland-Sitzung braucht.\n"
    "\n"
    "  -platform NAME   die Qt-Plattform wählen (etwa xcb oder wayland)\n"
    "  -h, --help       diese Hilfe zeigen und beenden\n"
    "  -V, --version    die Version zeigen und beenden\n"
    "\n"
    "Ohne Anzeige sucht zwirnel-report auf der Kommandozeile.\n"
    "Mehr in der Handbuchseite: man zwirnel\n";

constexpr char kNoDisplay[] =
    "zwirnel: keine Anzeige erreichbar; das Programm braucht eine X11- oder Wayland-Sitzung (DISPLAY, "
    "WAYLAND_DISPLAY)\n";

// A message of Qt's that waits until the application stands; the context's
// strings are Qt's own constants.
struct WaitingMessage {
  QtMsgType type;
  const char* file;
  int line;
  const char* function;
  const char* category;
  QString text;
};

std::vector<WaitingMessage>& WaitingMessages() {
  static std::vector<WaitingMessage> messages;
  return messages;
}

// Qt ends a start without a platform by a fatal message, which aborts once
// the handler returns; the handler ends the program first.
void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // _exit does not return and skips the exit handlers, so Qt never gets to its abort; messages
  // already waiting are dropped with the process.
  if (type == QtFatalMsg) {
    std::fputs(kNoDisplay, stderr);
    _exit(1);
  }
  WaitingMessages().push_back({type, context.file, context.line, context.function, context.category, text});
}

// Flushes at once, so that buffered text that cannot be written turns the status from 0 into 3.
int Print(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 3;
}

}  // namespace

// The first matching argument decides: "--version --help" prints only the version. Other arguments
// are passed over.
std::optional<int> AnswerWithoutDisplay(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") return Print(kHelp);
    if (argument == "--version" || argument == "-V") {
      return Print(std::string("zwirnel ") + kVersionText + "\n" + maker::kCopyright + "\n");
    }
  }
  return std::nullopt;
}

void BeginStartWithoutDisplay() { qInstallMessageHandler(HoldMessage); }

void EndStartWithoutDisplay() {
  // The default handler has to be back first: otherwise qt_message_output would call HoldMessage,
  // which appends to the very list this loop walks over.
  qInstallMessageHandler(nullptr);
  for (const WaitingMessage& message : WaitingMessages()) {
    const QMessageLogContext context(message.file, message.line, message.function, message.category);
    qt_message_output(message.type, context, message.text);
  }
  WaitingMessages().clear();
}

}  // namespace zwirnel
