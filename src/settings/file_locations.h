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

// Where a file that belongs beside the executable is kept: beside it when
// the executable's folder is writable for the user and not below /usr
// (which the package manager owns), or when the file is there already;
// otherwise under the same name in $XDG_CONFIG_HOME/zwirnel/
// (~/.config/zwirnel/ when the variable is unset or not absolute), so that
// an installation into a folder the user may not write still keeps its
// files.
std::string StoredFileLocation(const std::string& besideExecutable);

// Where the folder browser first opens for the program at executablePath:
// in the user's home folder when the program's folder is not where its files
// are kept (below /usr, or not writable for the user), else in the program's
// folder, with its trailing "/".
std::string FolderBrowserStartFor(const std::string& executablePath);

// Creates the folders above file that do not exist yet, for the user alone
// (mode 0700), before file is first written there. Says nothing when it
// cannot: writing the file then fails.
void CreateFoldersFor(const std::string& file);

// The same for the running executable, by the rule above.
std::string SettingsFileName();
std::string SourceListFileName();

}  // namespace zwirnel
