#include "application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace zwirnel {

TApplication::~TApplication() { DestroyForms(); }

void TApplication::Adopt(std::unique_ptr<TForm> form) {
  if (forms_.empty()) {
    form->OnCloseMainWindow = [] { QApplication::quit(); };
    form->winId();  // the main window's native window exists from its creation on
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

void PreferXcbOnWayland() {
  const bool wayland = qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
  const bool x11 = qEnvironmentVariableIsSet("DISPLAY");
  if (wayland && x11 && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
}

}  // namespace zwirnel
