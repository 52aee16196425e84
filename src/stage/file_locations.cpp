#include "file_locations.h"

#include "platform/file_system.h"
#include "text.h"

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

std::string SettingsFileNameFor(const std::string& executablePath) {
  return StemWithDot(executablePath) + "ini";
}

std::string SourceListFileNameFor(const std::string& executablePath) {
  return StemWithDot(SettingsFileNameFor(executablePath)) + "SRC";
}

std::string SettingsFileName() { return SettingsFileNameFor(ExecutablePath()); }

std::string SourceListFileName() { return SourceListFileNameFor(ExecutablePath()); }

}  // namespace zwirnel
