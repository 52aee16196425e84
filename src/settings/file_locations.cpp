#include "file_locations.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/files/file_system.h"
#include "platform/text/string_routines.h"

namespace zwirnel {

namespace {

// path up to and including the dot that starts its file name's extension;
// a dot is appended when the file name has none.
std::string StemWithDot(const std::string& path) {
  const size_t nameStart = static_cast<size_t>(LastPos("/", path));
  const size_t dot = static_cast<size_t>(LastPos(".", path));
  if (dot > nameStart + 1) return path.substr(0, dot);
  return path + ".";
}

}  // namespace

std::string SettingsFileNameFor(const std::string& executablePath) { return StemWithDot(executablePath) + "ini"; }

std::string SourceListFileNameFor(const std::string& executablePath) {
  return StemWithDot(SettingsFileNameFor(executablePath)) + "SRC";
}

namespace {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");  // NOLINT(concurrency-mt-unsafe): nothing sets the environment
  if (home != nullptr && *home != '\0') return home;
  passwd entry{};
  passwd* user = nullptr;
  std::vector<char> strings(16384);
  getpwuid_r(getuid(), &entry, strings.data(), strings.size(), &user);
  return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "/";
}

std::string UserConfigFolder() {
  const char* configHome = std::getenv("XDG_CONFIG_HOME");  // NOLINT(concurrency-mt-unsafe): as above
  if (configHome != nullptr && configHome[0] == '/') return configHome;
  return HomeFolder() + "/.config";
}

// The package manager owns what lies below /usr: a file made there belongs
// to no package and stays behind when the package goes.
bool OwnedByThePackageManager(const std::string& folder) { return folder.starts_with("/usr/"); }

// Whether the program's files may be made in folder: it is the user's to
// write and no package's.
bool TheUsersToWrite(const std::string& folder) {
  return !OwnedByThePackageManager(folder) && access(folder.c_str(), W_OK) == 0;
}

}  // namespace

std::string StoredFileLocation(const std::string& besideExecutable) {
  const std::string folder = ExtractFilePath(besideExecutable);
  if (TheUsersToWrite(folder) || access(besideExecutable.c_str(), F_OK) == 0) return besideExecutable;
  return UserConfigFolder() + "/zwirnel/" + besideExecutable.substr(folder.size());
}

std::string FolderBrowserStartFor(const std::string& executablePath) {
  const std::string folder = ExtractFilePath(executablePath);
  return TheUsersToWrite(folder) ? folder : HomeFolder();
}

void CreateFoldersFor(const std::string& file) {
  for (size_t slash = file.find('/', 1); slash != std::string::npos; slash = file.find('/', slash + 1)) {
    mkdir(file.substr(0, slash).c_str(), 0700);
  }
}

std::string SettingsFileName() { return StoredFileLocation(SettingsFileNameFor(ExecutablePath())); }

std::string SourceListFileName() { return StoredFileLocation(SourceListFileNameFor(ExecutablePath())); }

}  // namespace zwirnel
