#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zwirnel {

// True when path names an existing file; false for nothing or a directory.
bool FileExists(const std::string& path);

// The full path of the running executable, as it was when first asked: a
// program replaced while it runs (an upgrade) still finds its files.
const std::string& ExecutablePath();

// Opens path for reading when it is a regular file, or a link to one,
// without ever blocking (a FIFO or a device at that name is refused, not
// waited on). The descriptor, or -1 with errno set: EISDIR for a directory,
// EACCES for anything else that is no regular file.
int OpenRegularFileForReading(const std::string& path);

// The file that path names: the final target when path is a symbolic link,
// one that does not exist yet included (a save makes it there, as the
// shell's ">" does); otherwise path itself. Nothing, with errno ELOOP, when
// the links lead in a circle or more than 40 deep.
std::optional<std::string> ResolveLinks(const std::string& path);

// The names of the folders in folder (links to folders included, hidden
// ones starting with "." left out), as their exact bytes, unsorted; none
// when folder cannot be listed.
std::vector<std::string> ListSubfolders(const std::string& folder);

// True when path names a directory, or a link to one.
bool IsDirectory(const std::string& path);

// Renames source over target in one step, then syncs the folder that holds
// target, so that after a power cut the folder names the new file rather
// than the old one. False, with errno set, when the rename fails.
bool RenameDurably(const std::string& source, const std::string& target);

// The part of path up to and including its last "/"; empty when it has none.
std::string ExtractFilePath(const std::string& path);

}  // namespace zwirnel
