#pragma once

#include <string>

namespace zwirnel {

// How the desktop was asked to show a file.
enum class ShownBy {
  kFileManager,  // the file manager's D-Bus service selects it
  kFolder,       // xdg-open opens its folder
  kNothing,      // neither answered
};

// Asks the session bus's org.freedesktop.FileManager1 service to show the
// file (given by its exact bytes) selected in its folder (ShowItems); where
// no such service answers, opens the folder with xdg-open. Says nothing.
ShownBy AskToShowFile(const std::string& file);

// AskToShowFile, and where nothing could be asked, a German message box
// that says so.
void ShowInFileManager(const std::string& file);

// The address of a file or folder as file managers take it: its bytes
// percent-encoded, so a name that is not UTF-8 still names it.
std::string FileAddress(const std::string& path);

}  // namespace zwirnel
