#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "directory_identity.h"
#include "listing_prefetch.h"
#include "listing_source.h"
#include "tree_chunk.h"
#include "walk_options.h"

namespace zwirnel {

// Reads one tree into chunks, depth first, on whichever thread runs it:
// the walk's own bookkeeping of descriptors, with nothing of the visitor.
// At most maxOpen directories on the path are held open; one closed is
// opened again from the nearest open one above it when a subdirectory of
// it is still to be read, and only while it is still the directory seen. Each directory
// is opened and listed by the source, its subdirectories as the source said
// when it listed it. A directory listed ahead by the prefetch is entered
// without being opened; it is opened only when a subdirectory of it has to
// be read here after all.
class TreeReading {
 public:
  // Emits each chunk as it is read; emit returns false when no more are
  // wanted. Without a prefetch, every directory is read here.
  TreeReading(const WalkOptions& options, ListingSource& source, size_t maxOpen, ListingPrefetch* prefetch,
              std::function<bool(TreeChunk)> emit);
  TreeReading(const TreeReading&) = delete;
  TreeReading& operator=(const TreeReading&) = delete;
  // Tells the prefetch the tree ended and closes what the path holds.
  ~TreeReading();

  // Reads the tree below root, until its end or until the chunks are no
  // longer wanted.
  void Run(const std::string& root);

 private:
  struct Frame {
    int fd = -1;  // the directory's descriptor; -1 while closed
    DirectoryIdentity identity;
    std::vector<std::string> subdirectories;       // the names of those that are directories, in listing order
    std::vector<ListingPrefetch::Ticket> tickets;  // for each subdirectory when they are listed ahead
    size_t nextSubdirectory = 0;
    size_t nameStart = 0;  // the directory's name in names_
    size_t nameLength = 0;
    SubdirectoryEntry subdirectoryEntry = SubdirectoryEntry::kRead;  // as the source listed the directory
  };

  // Lists the directory open at fd, opened at place as entry says; where
  // the source needs a descriptor more, room is made as for any open.
  TreeChunk Read(int fd, DirectoryPlace place, SubdirectoryEntry entry);

  // Enters the current directory's subdirectory at index, as the prefetch
  // listed it, or else by reading it here: through the descriptor its
  // ticket holds when there is one, so a directory entered without being
  // opened need not be opened again from above.
  TreeChunk Enter(size_t index);

  // Where the current directory comes in the walk: for each directory on
  // its path below the root, its index among its parent's subdirectories.
  std::vector<uint32_t> PlaceOfTop() const;

  // Opens a directory with openDirectory, telling the prefetch how long
  // that took: the root's open tells already whether its subdirectories
  // are worth listing ahead.
  template <typename OpenDirectory>
  int OpenTimed(OpenDirectory openDirectory);

  // Has the prefetch list the subdirectories of the directory just entered
  // and read here. Where directories open fast, as in the page cache, the
  // place is not even made.
  void ReadAhead();

  // Reads the subdirectory name of the directory open at parentFd (-1 with
  // errno set when it could not be had), entered as the source listed the
  // current directory: served by its name alone where the source can and
  // opens are quick (without a prefetch, nothing tells whether they are
  // slow), else opened and listed.
  TreeChunk ReadSubdirectory(const std::string& name, int parentFd);

  // The subdirectory name just read, open at fd (-1 when it need not be):
  // entered unless it lies on another file system than the root and the
  // walk stays on that one.
  TreeChunk EnterUnlessElsewhere(int fd, TreeChunk chunk, const std::string& name);

  void Push(int fd, const TreeChunk& entered, std::string_view name);

  void Pop();

  std::string NameOf(const Frame& frame) const { return names_.substr(frame.nameStart, frame.nameLength); }

  void Close(Frame& frame);

  // Closes the open directory nearest the root among frames below limit;
  // false when none is open. Its listing was read whole already.
  bool CloseShallowestBelow(size_t limit);

  // Opens a directory with openDirectory, first closing directories below
  // frame keep while the budget is spent, and again whenever the system
  // runs out of descriptors; then the prefetch lets go of its own before
  // the walk gives up.
  template <typename OpenDirectory>
  int OpenWithRoom(size_t keep, OpenDirectory openDirectory);

  // Frees a descriptor after the system ran out of them (error): closes
  // the open directory nearest the root below frame keep, or else has the
  // prefetch let go of its own; raises EInOutError when neither can.
  void MakeRoom(size_t keep, int error);

  // The descriptor of the current directory. When it had to close, it is
  // opened again from the nearest open directory above it, one component
  // at a time and never through a link; -1 with errno set when a component
  // is gone or is no longer the directory it was.
  int DescriptorOfTop();

  const WalkOptions& options_;
  ListingSource& source_;
  const size_t maxOpen_;
  ListingPrefetch* const prefetch_;
  std::function<bool(TreeChunk)> emit_;
  std::vector<Frame> frames_;
  std::string names_;  // the names of the directories on the current path, back to back
  size_t openCount_ = 0;
  size_t firstMaybeOpen_ = 0;  // every frame below it is closed
};

}  // namespace zwirnel
