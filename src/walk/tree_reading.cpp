#include "tree_reading.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <utility>

#include "platform/files/io_error.h"
#include "platform/files/unique_fd.h"

namespace zwirnel {

namespace {

int OpenRoot(const std::string& root) { return open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

}  // namespace

TreeReading::TreeReading(const WalkOptions& options, ListingSource& source, size_t maxOpen, ListingPrefetch* prefetch,
                         std::function<bool(TreeChunk)> emit)
    : options_(options), source_(source), maxOpen_(maxOpen), prefetch_(prefetch), emit_(std::move(emit)) {}
TreeReading::~TreeReading() {
  if (prefetch_) prefetch_->EndTree();
  for (Frame& frame : frames_) Close(frame);
}

// Reads the tree below root, until its end or until the chunks are no
// longer wanted.
void TreeReading::Run(const std::string& root) {
  const int fd = OpenWithRoom(0, [&] { return OpenTimed([&] { return OpenRoot(root); }); });
  TreeChunk chunk = fd < 0 ? ChunkOf(TreeChunk::Kind::kNotListed, errno) : Read(fd, {}, SubdirectoryEntry::kRead);
  if (chunk.kind == TreeChunk::Kind::kEntered) Push(fd, chunk, root);
  if (!emit_(std::move(chunk))) return;
  if (!frames_.empty()) ReadAhead();
  while (!frames_.empty()) {
    Frame& top = frames_.back();
    if (top.nextSubdirectory == top.subdirectories.size()) {
      Pop();
      if (!emit_(ChunkOf(TreeChunk::Kind::kLeft))) return;
      continue;
    }
    if (!emit_(Enter(top.nextSubdirectory++))) return;
  }
}

// Lists the directory open at fd, opened at place as entry says; where
// the source needs a descriptor more, room is made as for any open.
TreeChunk TreeReading::Read(int fd, DirectoryPlace place, SubdirectoryEntry entry) {
  UniqueFd held(fd);
  TreeChunk chunk = source_.List(fd, place, entry);
  while (chunk.kind == TreeChunk::Kind::kNotListed && IsOutOfDescriptors(chunk.error)) {
    MakeRoom(frames_.size() - 1, chunk.error);
    chunk = source_.List(fd, place, entry);
  }
  if (chunk.kind == TreeChunk::Kind::kEntered) held.Release();
  return chunk;
}

// Enters the current directory's subdirectory at index, as the prefetch
// listed it, or else by reading it here: through the descriptor its
// ticket holds when there is one, so a directory entered without being
// opened need not be opened again from above.
TreeChunk TreeReading::Enter(size_t index) {
  Frame& top = frames_.back();
  const std::string name = top.subdirectories[index];
  ListingPrefetch::Ticket ticket;
  if (index < top.tickets.size()) {
    ticket = std::move(top.tickets[index]);
    if (std::optional<ListingPrefetch::Listing> listing = prefetch_->Take(ticket)) {
      if (listing->chunk.kind == TreeChunk::Kind::kEntered) {
        Push(-1, listing->chunk, name);
        frames_.back().tickets = std::move(listing->subdirectories);
      }
      return std::move(listing->chunk);
    }
  }
  const int ticketsParent = ticket ? prefetch_->ParentDescriptor(ticket) : -1;
  TreeChunk chunk = ReadSubdirectory(name, ticketsParent >= 0 ? ticketsParent : DescriptorOfTop());
  if (chunk.kind == TreeChunk::Kind::kEntered) ReadAhead();
  return chunk;
}

// Where the current directory comes in the walk: for each directory on
// its path below the root, its index among its parent's subdirectories.
std::vector<uint32_t> TreeReading::PlaceOfTop() const {
  std::vector<uint32_t> place;
  for (size_t k = 0; k + 1 < frames_.size(); ++k)
    place.push_back(static_cast<uint32_t>(frames_[k].nextSubdirectory - 1));
  return place;
}

// Opens a directory with openDirectory, telling the prefetch how long
// that took: the root's open tells already whether its subdirectories
// are worth listing ahead.
template <typename OpenDirectory>
int TreeReading::OpenTimed(OpenDirectory openDirectory) {
  if (!prefetch_) return openDirectory();
  const auto started = std::chrono::steady_clock::now();
  const int fd = openDirectory();
  const int error = errno;
  prefetch_->Observe(std::chrono::steady_clock::now() - started);
  errno = error;
  return fd;
}

// Has the prefetch list the subdirectories of the directory just entered
// and read here. Where directories open fast, as in the page cache, the
// place is not even made.
void TreeReading::ReadAhead() {
  Frame& top = frames_.back();
  if (prefetch_ && top.fd >= 0 && frames_.size() <= ListingPrefetch::kDeepestLevel &&
      prefetch_->Worthwhile(top.subdirectoryEntry)) {
    top.tickets = prefetch_->Ahead(top.fd, top.subdirectories, frames_.front().identity.device, PlaceOfTop(),
                                   top.subdirectoryEntry);
  }
}

// Reads the subdirectory name of the directory open at parentFd (-1 with
// errno set when it could not be had), entered as the source listed the
// current directory: served by its name alone where the source can and
// opens are quick (without a prefetch, nothing tells whether they are
// slow), else opened and listed.
TreeChunk TreeReading::ReadSubdirectory(const std::string& name, int parentFd) {
  if (parentFd < 0) return ChunkOf(TreeChunk::Kind::kNotListed, errno);
  const DirectoryPlace place{parentFd, name.c_str()};
  const SubdirectoryEntry entry = frames_.back().subdirectoryEntry;
  if (!(prefetch_ && prefetch_->OpensAreSlow())) {
    if (std::optional<TreeChunk> served = source_.ListByName(place, entry)) {
      return EnterUnlessElsewhere(-1, std::move(*served), name);
    }
  }
  const int fd =
      OpenWithRoom(frames_.size() - 1, [&] { return OpenTimed([&] { return source_.Open(place, entry); }); });
  if (fd < 0) return ChunkOf(TreeChunk::Kind::kNotListed, errno);
  return EnterUnlessElsewhere(fd, Read(fd, place, entry), name);
}

// The subdirectory name just read, open at fd (-1 when it need not be):
// entered unless it lies on another file system than the root and the
// walk stays on that one.
TreeChunk TreeReading::EnterUnlessElsewhere(int fd, TreeChunk chunk, const std::string& name) {
  if (chunk.kind != TreeChunk::Kind::kEntered) return chunk;
  if (IsOnAnotherFileSystem(chunk, frames_.front().identity.device, options_)) {
    if (fd >= 0) close(fd);
    return ChunkOf(TreeChunk::Kind::kPassedOver);
  }
  Push(fd, chunk, name);
  return chunk;
}

void TreeReading::Push(int fd, const TreeChunk& entered, std::string_view name) {
  Frame frame;
  frame.fd = fd;
  frame.identity = entered.identity;
  frame.subdirectoryEntry = entered.subdirectoryEntry;
  frame.subdirectories = SubdirectoryNames(entered.contents);
  frame.nameStart = names_.size();
  frame.nameLength = name.size();
  names_.append(name);
  frames_.push_back(std::move(frame));
  if (fd >= 0) ++openCount_;
}

void TreeReading::Pop() {
  Close(frames_.back());
  names_.resize(frames_.back().nameStart);
  frames_.pop_back();
  firstMaybeOpen_ = std::min(firstMaybeOpen_, frames_.size());
}

void TreeReading::Close(TreeReading::Frame& frame) {
  if (frame.fd < 0) return;
  close(frame.fd);
  frame.fd = -1;
  --openCount_;
}

// Closes the open directory nearest the root among frames below limit;
// false when none is open. Its listing was read whole already.
bool TreeReading::CloseShallowestBelow(size_t limit) {
  for (size_t i = firstMaybeOpen_; i < limit; ++i) {
    if (frames_[i].fd < 0) continue;
    Close(frames_[i]);
    firstMaybeOpen_ = i + 1;
    return true;
  }
  return false;
}

// Opens a directory with openDirectory, first closing directories below
// frame keep while the budget is spent, and again whenever the system
// runs out of descriptors; then the prefetch lets go of its own before
// the walk gives up.
template <typename OpenDirectory>
int TreeReading::OpenWithRoom(size_t keep, OpenDirectory openDirectory) {
  while (openCount_ >= maxOpen_ && CloseShallowestBelow(keep)) {
  }
  for (;;) {
    const int fd = openDirectory();
    if (fd >= 0 || !IsOutOfDescriptors(errno)) return fd;
    MakeRoom(keep, errno);
  }
}

// Frees a descriptor after the system ran out of them (error): closes
// the open directory nearest the root below frame keep, or else has the
// prefetch let go of its own; raises EInOutError when neither can.
void TreeReading::MakeRoom(size_t keep, int error) {
  if (!CloseShallowestBelow(keep) && !(prefetch_ && prefetch_->LetGo())) throw EInOutError::FromErrno(error);
}

// The descriptor of the current directory. When it had to close, it is
// opened again from the nearest open directory above it, one component
// at a time and never through a link; -1 with errno set when a component
// is gone or is no longer the directory it was.
int TreeReading::DescriptorOfTop() {
  const size_t top = frames_.size() - 1;
  if (frames_[top].fd >= 0) return frames_[top].fd;
  size_t from = top;
  while (from > 0 && frames_[from - 1].fd < 0) --from;
  firstMaybeOpen_ = std::min(firstMaybeOpen_, from);
  for (size_t k = from; k <= top; ++k) {
    const std::string name = NameOf(frames_[k]);
    const int parentFd = k == 0 ? -1 : frames_[k - 1].fd;
    const int fd = OpenWithRoom(k == 0 ? 0 : k - 1, [&] {
      return k == 0 ? OpenRoot(name) : OpenSubdirectoryToRead({parentFd, name.c_str()});
    });
    if (fd < 0) return -1;
    if (!StillTheDirectorySeen(fd, frames_[k].identity)) {
      close(fd);
      errno = ENOENT;
      return -1;
    }
    frames_[k].fd = fd;
    ++openCount_;
  }
  return frames_[top].fd;
}

}  // namespace zwirnel
