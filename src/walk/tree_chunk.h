#pragma once

#include <cerrno>
#include <cstdint>

#include "directory_contents.h"
#include "directory_identity.h"
#include "walk_options.h"

namespace zwirnel {

// How the subdirectories of a listed directory are to be entered, as the
// source of its listing says; the walk hands it back to the source when it
// enters them.
enum class SubdirectoryEntry : uint8_t {
  kRead,       // each is opened to be read
  kLookFirst,  // each most likely need not be read: it is opened only to be looked at, or served by its name alone
};

// One step of a tree as the reading side hands it to the visiting side. The
// visiting side knows which directory a chunk speaks of: the root, or the
// subdirectory it met last in the listing it works through.
struct TreeChunk {
  enum class Kind {
    kEntered,     // the directory was opened; its listing follows in contents
    kLeft,        // every subdirectory of the current directory is done
    kNotListed,   // the directory could not be opened or read; error says why
    kPassedOver,  // a directory on another file system, not entered
  };

  Kind kind = Kind::kLeft;
  DirectoryIdentity identity;
  DirectoryContents contents;
  int error = 0;
  // The listing was served from what its source remembered of a walk before.
  bool recalled = false;
  // Of a kEntered chunk.
  SubdirectoryEntry subdirectoryEntry = SubdirectoryEntry::kRead;
};

TreeChunk ChunkOf(TreeChunk::Kind kind, int error = 0);

// Whether the directory open as fd is still the one identity names; when it
// is not (another took its place since it was seen), errno is ENOENT: the
// directory seen is gone from its place.
bool StillTheDirectorySeen(int fd, const DirectoryIdentity& identity);

// Whether an entered directory lies on another device than rootDevice while
// options.oneFileSystem keeps the walk on one.
inline bool IsOnAnotherFileSystem(const TreeChunk& chunk, dev_t rootDevice, const WalkOptions& options) {
  return chunk.kind == TreeChunk::Kind::kEntered && options.oneFileSystem && chunk.identity.device != rootDevice;
}

inline bool IsOutOfDescriptors(int error) { return error == EMFILE || error == ENFILE; }

}  // namespace zwirnel
