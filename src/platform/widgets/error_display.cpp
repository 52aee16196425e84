#include "error_display.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/files/file_system.h"
#include "platform/text/text_decoding.h"
#include "qt_text.h"

namespace zwirnel {

std::string MessageWithFullStop(const std::string& message) {
  // Compares byte values: "!" lies below "." and gets no full stop, while "?" lies above and does.
  // The unsigned cast makes the bytes of non-ASCII letters count as above too.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

std::string ApplicationTitleFor(const std::string& executablePath) {
  // Without a slash, npos + 1 wraps to 0 and the whole path is taken.
  const std::string fileName = executablePath.substr(executablePath.rfind('/') + 1);
  std::string title = fileName.substr(0, fileName.find('.'));
  for (size_t i = 1; i < title.size(); ++i) title[i] = LowerAscii(title[i]);
  return title;
}

std::string ApplicationTitle() { return ApplicationTitleFor(ExecutablePath()); }

// The box belongs to the window the user acted in. Without a parent, Qt
// makes it transient for the program's hidden group leader on X, so the
// window manager ties it to no window the user sees and places it apart.
void ShowErrorBox(const std::string& title, const std::string& message) {
  QMessageBox box(QMessageBox::Critical, ToQString(title), ToQString(MessageWithFullStop(message)), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

void ShowException(const std::exception& error) { ShowErrorBox(ApplicationTitle(), error.what()); }

void Guarded(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    ShowException(error);
  } catch (...) {
    ShowException(std::runtime_error("Unknown exception"));
  }
}

}  // namespace zwirnel
