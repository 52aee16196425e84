#pragma once

#include <dirent.h>

#include <string>
#include <string_view>

namespace zwirnel {

// Attribute bits of a listed entry.
inline constexpr int faReadOnly = 0x01;
inline constexpr int faHidden = 0x02;
inline constexpr int faSysFile = 0x04;
inline constexpr int faVolumeID = 0x08;
inline constexpr int faDirectory = 0x10;
inline constexpr int faArchive = 0x20;

// One listed entry. Name stays valid until the next call of Next().
struct TSearchRec {
  std::string_view Name;
  int Attr = 0;
};

// Lists every entry of one directory, "." and ".." and hidden entries
// included, in the order the file system delivers them. A real directory
// carries faDirectory; a name beginning with "." carries faHidden. A symbolic
// link to a directory is not delivered at all, so a walk never follows one;
// a link to anything else, and a broken link, are delivered as files.
// A listing that cannot be opened delivers nothing; an error in the middle
// ends the listing as if it were complete.
class DirectoryListing {
 public:
  explicit DirectoryListing(const std::string& directory);
  DirectoryListing(const DirectoryListing&) = delete;
  DirectoryListing& operator=(const DirectoryListing&) = delete;
  DirectoryListing(DirectoryListing&& other) noexcept : dir_(other.dir_) { other.dir_ = nullptr; }
  DirectoryListing& operator=(DirectoryListing&&) = delete;
  ~DirectoryListing();

  // Fills entry with the next entry; false at the end of the listing.
  bool Next(TSearchRec& entry);

  // A listing of the subdirectory name of this listing's directory. It is
  // opened relative to this one and never through a link, so a directory
  // swapped for a link after it was listed is not entered.
  DirectoryListing Subdirectory(std::string_view name) const;

 private:
  explicit DirectoryListing(DIR* dir) : dir_(dir) {}

  DIR* dir_;
};

}  // namespace zwirnel
