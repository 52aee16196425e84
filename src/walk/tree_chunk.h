#pragma once

#include <cerrno>
#include <optional>

#include "directory_contents.h"
#include "directory_identity.h"
#include "walk_options.h"

namespace zwirnel {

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
  // The listing was served from the listings kept (WalkOptions::listings).
  bool recalled = false;
};

TreeChunk ChunkOf(TreeChunk::Kind kind, int error = 0);

// Opens the subdirectory name of the directory open at parentFd, never
// through a link; -1 with errno set when it cannot. Opened only to look at
// (lookOnly), the descriptor serves to take the directory's times and to
// open what lies in it, not to read it: that needs no permission to read,
// and costs a network file system no request to open the directory.
int OpenSubdirectory(int parentFd, const char* name, bool lookOnly = false);

// Whether the directory open as fd is still the one identity names; when it
// is not (another took its place since it was seen), errno is ENOENT: the
// directory seen is gone from its place.
bool StillTheDirectorySeen(int fd, const DirectoryIdentity& identity);

// Where a directory opened only to look at lies, so that it can be opened
// again to be read.
struct DirectoryPlace {
  int parentFd = -1;
  const char* name = nullptr;
};

// Whether an entered directory lies on another device than rootDevice while
// options.oneFileSystem keeps the walk on one.
inline bool IsOnAnotherFileSystem(const TreeChunk& chunk, dev_t rootDevice, const WalkOptions& options) {
  return chunk.kind == TreeChunk::Kind::kEntered && options.oneFileSystem && chunk.identity.device != rootDevice;
}

inline bool IsOutOfDescriptors(int error) { return error == EMFILE || error == ENFILE; }

// The kEntered chunk of the directory open at fd, with its identity and
// listing (passing over what options.passOver names, served from
// options.listings when kept there), or kNotListed when even its identity
// cannot be had. Leaves fd open either way. A directory opened only to look
// at is given with its place; when its listing has to be read, it is opened
// there again for the moment of the reading (one descriptor more), and a
// shortage of descriptors then is told as kNotListed with EMFILE or ENFILE.
TreeChunk ListDirectory(int fd, const WalkOptions& options, DirectoryPlace lookedAt = {});

// The kEntered chunk of the subdirectory name of the directory open at
// parentFd, served from options.listings without opening it, when the
// listing kept of it holds neither a subdirectory nor a link; nullopt when
// it has to be opened (ListDirectory).
std::optional<TreeChunk> RecalledLeaf(int parentFd, const char* name, const WalkOptions& options);

}  // namespace zwirnel
