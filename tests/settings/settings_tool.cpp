// A small program around the functions that keep the program's two files,
// so that tests can run them as another user or under strace:
//   settings_tool read FILE SECTION KEY          prints the value
//   settings_tool write FILE SECTION KEY VALUE   prints true or false
//   settings_tool where FILE                     prints where FILE is kept
//   settings_tool browse-from EXECUTABLE         prints where its folder browser opens
//   settings_tool save-list FILE [ENTRY...]      saves a source list
// An error is printed as "EInOutError <code>: <message>" or as its message,
// exit code 3.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files/io_error.h"
#include "platform/files/string_list_file.h"
#include "settings/file_locations.h"
#include "settings/settings_file.h"

int main(int argc, char** argv) {
  const std::string verb = argc > 1 ? argv[1] : "";
  try {
    if (verb == "read" && argc == 5) {
      std::printf("%s\n", zwirnel::ReadSetting(argv[2], argv[3], argv[4]).c_str());
      return 0;
    }
    if (verb == "where" && argc == 3) {
      std::printf("%s\n", zwirnel::StoredFileLocation(argv[2]).c_str());
      return 0;
    }
    if (verb == "browse-from" && argc == 3) {
      std::printf("%s\n", zwirnel::FolderBrowserStartFor(argv[2]).c_str());
      return 0;
    }
    if (verb == "save-list" && argc >= 3) {
      zwirnel::SaveStringListFile(argv[2], std::vector<std::string>(argv + 3, argv + argc));
      return 0;
    }
    if (verb == "write" && argc == 6) {
      std::printf("%s\n", zwirnel::WriteSetting(argv[2], argv[3], argv[4], argv[5]) ? "true" : "false");
      return 0;
    }
  } catch (const zwirnel::EInOutError& error) {
    std::printf("EInOutError %d: %s\n", error.ErrorCode(), error.what());
    return 3;
  } catch (const zwirnel::Exception& error) {
    std::printf("%s\n", error.what());
    return 3;
  }
  std::fprintf(stderr,
               "usage: settings_tool read FILE SECTION KEY | write FILE SECTION KEY VALUE | where FILE"
               " | browse-from EXECUTABLE | save-list FILE [ENTRY...]\n");
  return 2;
}
