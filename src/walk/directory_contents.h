#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zwirnel {

// The entries of one directory, read to its end: every entry but ".", ".."
// and symbolic links to directories, each with whether it is a directory,
// in the order the file system lists them.
struct DirectoryContents {
  struct Entry {
    uint32_t nameStart;  // in names
    uint32_t nameLength;
    bool isDirectory;
  };

  // The entries' names back to back, in their order, each followed by '/'
  // for a directory and by '\0' for anything else (a name holds neither).
  // They do not change once read, so a listing kept shares them with the
  // walk that read it, and each walk it is served to; null for no entries.
  std::shared_ptr<const char[]> names;
  std::vector<Entry> entries;
  // Every symbolic link's name, followed by '/' when it leads to a
  // directory and by '\0' otherwise. A link to a directory is left out of
  // the entries and any other stands as a file, so the listing holds only
  // while each link leads where it led (LinksLeadAsListed).
  std::string links;
  // Whether the same listing holds for as long as the directory's times
  // stay as they were and its links lead where they led: not when an error
  // ended the listing early.
  bool servableAgain = true;

  std::string_view NameOf(const Entry& entry) const { return {names.get() + entry.nameStart, entry.nameLength}; }
  // The bytes the names take, with their marks.
  size_t NamesSize() const { return entries.empty() ? 0 : entries.back().nameStart + entries.back().nameLength + 1; }
};

// Reads the directory open at fd to its end, leaving fd open; an error in
// the middle ends the listing as if it were complete. Entries whose names
// passOver (when set) answers true for are left out.
DirectoryContents ReadDirectoryContents(int fd, const std::function<bool(std::string_view)>& passOver);

// Whether each link of links (as DirectoryContents keeps them) in the
// directory open at fd leads to a directory, or not, as it did.
bool LinksLeadAsListed(int fd, std::string_view links);

// The names of the entries that are directories, in listing order.
std::vector<std::string> SubdirectoryNames(const DirectoryContents& contents);

}  // namespace zwirnel
