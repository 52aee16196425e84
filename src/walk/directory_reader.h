#pragma once

#include <string>
#include <thread>

#include "bounded_queue.h"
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
};

// Reads trees depth first, each directory's listing whole, as a stream of
// chunks: for the root and for every subdirectory in a listing, in listing
// order, one kEntered (followed by its own subdirectories' chunks and a
// kLeft), kNotListed or kPassedOver. With options.readAhead a thread of its
// own reads, up to a bounded number of chunks ahead of the caller; without,
// the whole tree is read when it is begun.
class DirectoryReader {
 public:
  explicit DirectoryReader(WalkOptions options);
  DirectoryReader(const DirectoryReader&) = delete;
  DirectoryReader& operator=(const DirectoryReader&) = delete;
  ~DirectoryReader();

  // Begins reading the tree below root, once the tree before is done with.
  void Begin(const std::string& root);

  // The tree's next chunk, waiting for it when it is not read yet. Raises
  // what the reading side raised, after the chunks read before it.
  TreeChunk Next();

  // Ends the tree, whether its last chunk was taken or not: the reading side
  // stops and closes what it holds before this returns.
  void Abandon();

 private:
  static constexpr size_t kMaxChunksAhead = 1024;
  // How many chunks one side makes before it wakes the other.
  static constexpr size_t kChunksAWake = 8;

  void ReadTrees();
  // Reads one tree into chunks_, lets go of its descriptors and closes
  // chunks_, with the failure when the reading failed.
  void ReadTree(const std::string& root);

  const WalkOptions options_;
  // The chunks of the tree being read. Closed while no tree is read.
  BoundedQueue<TreeChunk> chunks_;
  // The root that the reading thread is to read next.
  BoundedQueue<std::string> roots_{1};
  std::thread thread_;
};

}  // namespace zwirnel
