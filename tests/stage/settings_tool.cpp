// A small program around the stage's file functions, so that tests can run
// them as another user:
//   settings_tool read FILE SECTION KEY          prints the value
//   settings_tool write FILE SECTION KEY VALUE   prints true or false
//   settings_tool where FILE                     prints where FILE is kept
// An EInOutError is printed as "EInOutError <code>: <message>", exit code 3.
#include <cstdio>
#include <string>

#include "platform/files/io_error.h"
#include "stage/file_locations.h"
#include "stage/settings_file.h"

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
    if (verb == "write" && argc == 6) {
      std::printf("%s\n", zwirnel::WriteSetting(argv[2], argv[3], argv[4], argv[5]) ? "true" : "false");
      return 0;
    }
  } catch (const zwirnel::EInOutError& error) {
    std::printf("EInOutError %d: %s\n", error.ErrorCode(), error.what());
    return 3;
  }
  std::fprintf(stderr, "usage: settings_tool read FILE SECTION KEY | write FILE SECTION KEY VALUE | where FILE\n");
  return 2;
}
