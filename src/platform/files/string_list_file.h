#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zwirnel {

// The lines of a string-list text: CR LF, a lone LF and a lone CR each end a
// line; a line break at the very end adds no entry; a NUL byte ends the text.
std::vector<std::string> SplitStringListText(std::string_view text);

// Reads a string-list file. Raises EFOpenError when it cannot be opened and
// EReadError when it cannot be read to its end.
std::vector<std::string> LoadStringListFile(const std::string& path);

// Writes every entry followed by CR LF, replacing what the file held; an
// empty list gives a file of 0 bytes. The new list is written beside the old
// one and renamed over it, so that a crash or a power cut at any instant
// leaves the old list or the new one; a link stays a link and the file keeps
// its mode. Raises EFCreateError when the file cannot be created or is no
// regular file or may not be written, and EWriteError when the data cannot
// all be written; then the file keeps what it held.
void SaveStringListFile(const std::string& path, const std::vector<std::string>& entries);

}  // namespace zwirnel
