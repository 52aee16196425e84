#pragma once

#include <string>

namespace zwirnel {

// The settings file and the source list file lie next to the executable and
// take its file name with the extension replaced by "ini" and "SRC":
// /opt/zw/Finder.exe gives /opt/zw/Finder.ini and /opt/zw/Finder.SRC. A file
// name without a dot gets ".ini" and ".SRC" appended; a dot in a directory
// name, or one that only starts a hidden file's name, is never taken.
std::string SettingsFileNameFor(const std::string& executablePath);
std::string SourceListFileNameFor(const std::string& executablePath);

// The same for the running executable.
std::string SettingsFileName();
std::string SourceListFileName();

}  // namespace zwirnel
