// Zwirnel: finds files with the same name in a list of directories.
#include <QApplication>
#include <vector>

#include "app/startup.h"
#include "platform/widgets/error_display.h"

int main(int argc, char** argv) {
  std::vector<char*> arguments = zwirnel::ApplicationArguments(argc, argv);
  int argumentCount = static_cast<int>(arguments.size()) - 1;
  QApplication qtApplication(argumentCount, arguments.data());
  QGuiApplication::setDesktopFileName(zwirnel::kApplicationId);  // ties the windows to the desktop entry
  zwirnel::LoadGermanQtTexts();
  zwirnel::TApplication application;
  try {
    zwirnel::StartUp(application);
  } catch (const std::exception& error) {
    zwirnel::ShowErrorBox("Application Error", error.what());
    return 1;
  }
  return application.Run();
}
