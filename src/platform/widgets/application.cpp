#include "application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <algorithm>
#include <cstring>

namespace zwirnel {

TApplication::~TApplication() { DestroyForms(); }

// Every form after the main window is a dialog tied to it (transient for
// it), so that the window manager keeps it above the main window and gives
// it no taskbar entry of its own, and a screen reader calls it a dialog.
void TApplication::Adopt(std::unique_ptr<TForm> form) {
  if (forms_.empty()) {
    form->OnCloseMainWindow = [] { QApplication::quit(); };
    form->winId();  // the main window's native window exists from its creation on
  } else {
    const QRect placed = form->geometry();
    form->setParent(forms_.front().get(), (form->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    form->setGeometry(placed);
  }
  forms_.push_back(std::move(form));
}

int TApplication::Run() {
  QApplication::setQuitOnLastWindowClosed(false);
  if (TForm* main = MainForm()) main->show();
  QApplication::exec();
  DestroyForms();
  return 0;
}

void TApplication::DestroyForms() {
  while (!forms_.empty()) {
    if (forms_.back()->isVisible()) forms_.back()->hide();
    forms_.pop_back();
  }
}

void LoadGermanQtTexts() {
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (translator->load(QLocale(QLocale::German, QLocale::Germany), "qtbase", "_",
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
  }
}

std::vector<char*> ApplicationArguments(int argc, char** argv) {
  static char platformOption[] = "-platform";
  static char xcb[] = "xcb";
  std::vector<char*> arguments(argv, argv + argc);
  const bool wayland = qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
  const bool x11 = qEnvironmentVariableIsSet("DISPLAY");
  const bool platformGiven =
      std::any_of(arguments.begin() + std::min(argc, 1), arguments.end(), [](const char* argument) {
        return std::strcmp(argument, "-platform") == 0 || std::strcmp(argument, "--platform") == 0;
      });
  if (wayland && x11 && !platformGiven && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    arguments.insert(arguments.end(), {platformOption, xcb});
  arguments.push_back(nullptr);
  return arguments;
}

}  // namespace zwirnel
