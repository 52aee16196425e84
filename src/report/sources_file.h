#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zwirnel {

// A file that names the directories to search (--sources, --sources0).
struct SourcesFile {
  std::string path;  // "-": standard input
  char terminator;   // '\n': one directory a line; '\0': a NUL after each
};

// A sources file that cannot be read, or that holds an empty entry; the
// message names the file and what is wrong.
class SourcesFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The directories that file names, in its order. With '\n', lines end in
// LF or CR LF, as in the source list file; with '\0', each directory ends in
// a NUL, the last one perhaps not, and may hold any other byte. An empty
// entry is refused (SourcesFileError) rather than taken for "/", so a
// stray blank line can never search the whole file system. The file is
// read to its end, from a pipe or FIFO too; stopped() is asked while a
// read waits, and its true ends the reading with Interrupted.
std::vector<std::string> ReadSourcesFile(const SourcesFile& file, const std::function<bool()>& stopped);

}  // namespace zwirnel
