#pragma once

#include <memory>
#include <vector>

#include "form.h"

namespace zwirnel {

// The application object: creates the forms in order, the first one becoming
// the main window; Run shows the main window and serves the event loop until
// the main window is closed; then the forms are destroyed in reverse order of
// creation, and a form still shown is hidden first, so its hide handler runs.
class TApplication {
 public:
  TApplication() = default;
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;
  ~TApplication();

  // Creates a hidden form of class T and stores it in variable.
  template <class T>
  void CreateForm(T*& variable) {
    auto form = std::make_unique<T>();
    variable = form.get();
    Adopt(std::move(form));
  }

  TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

  // Shows the main window and serves events until it is closed; then shuts
  // down. Returns the exit code, 0.
  int Run();

  // Hides and destroys the forms, the last created first.
  void DestroyForms();

 private:
  void Adopt(std::unique_ptr<TForm> form);

  std::vector<std::unique_ptr<TForm>> forms_;
};

// The arguments to make the QApplication with: the program's own, with
// "-platform xcb" added on a Wayland desktop that offers an X display too,
// when the user chose no platform: there windows cannot be placed. The
// environment stays as it is, so programs that Zwirnel starts (the browser,
// the file manager) choose their own platform. The list ends in a null
// pointer; the strings live as long as the program.
std::vector<char*> ApplicationArguments(int argc, char** argv);

// Makes every text that Qt itself provides (context menus, dialog buttons)
// German, whatever the system's locale: the program speaks German only.
// Call once the QApplication is made.
void LoadGermanQtTexts();

}  // namespace zwirnel
