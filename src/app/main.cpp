// Zwirnel: finds files with the same name in a list of directories.
#include <QApplication>
#include <optional>
#include <vector>

#include "app/program_start.h"
#include "app/startup.h"
#include "platform/widgets/error_display.h"

int main(int argc, char** argv) {
  if (const std::optional<int> status = zwirnel::AnswerWithoutDisplay(argc, argv)) return *status;
  std::vector<char*> arguments = zwirnel::ApplicationArguments(argc, argv);
  int argumentCount = static_cast<int>(arguments.size()) - 1;
  zwirnel::BeginStartWithoutDisplay();
  QApplication qtApplication(argumentCount, arguments.data());
  zwirnel::EndStartWithoutDisplay();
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
