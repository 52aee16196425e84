#include "directory_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "listing_source.h"
#include "platform/files/io_error.h"
#include "platform/files/unique_fd.h"

namespace zwirnel {

namespace {

int OpenRoot(const std::string& root) { return open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

// Reads one tree into chunks, on whichever thread runs it: the walk's own
// bookkeeping of descriptors, with nothing of the visitor. Each directory
// is opened and listed by the source, its subdirectories as the source said
// when it listed it. A directory listed ahead by the prefetch is entered
// without being opened; it is opened only when a subdirectory of it has to
// be read here after all.
class TreeReading {
 public:
  TreeReading(const WalkOptions& options, ListingSource& source, size_t maxOpen, ListingPrefetch* prefetch,
              std::function<bool(TreeChunk)> emit)
      : options_(options), source_(source), maxOpen_(maxOpen), prefetch_(prefetch), emit_(std::move(emit)) {}
  TreeReading(const TreeReading&) = delete;
  TreeReading& operator=(const TreeReading&) = delete;
  ~TreeReading() {
    if (prefetch_) prefetch_->EndTree();
    for (Frame& frame : frames_) Close(frame);
  }

  // Reads the tree below root, until its end or until the chunks are no
  // longer wanted.
  void Run(const std::string& root) {
    const int fd = OpenWithRoom(0, [&] { return Observed([&] { return OpenRoot(root); }); });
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
  TreeChunk Read(int fd, DirectoryPlace place, SubdirectoryEntry entry) {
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
  TreeChunk Enter(size_t index) {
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
  std::vector<uint32_t> PlaceOfTop() const {
    std::vector<uint32_t> place;
    for (size_t k = 0; k + 1 < frames_.size(); ++k)
      place.push_back(static_cast<uint32_t>(frames_[k].nextSubdirectory - 1));
    return place;
  }

  // Opens a directory with openDirectory, telling the prefetch how long
  // that took: the root's open tells already whether its subdirectories
  // are worth listing ahead.
  template <typename OpenDirectory>
  int Observed(OpenDirectory openDirectory) {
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
  void ReadAhead() {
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
  TreeChunk ReadSubdirectory(const std::string& name, int parentFd) {
    if (parentFd < 0) return ChunkOf(TreeChunk::Kind::kNotListed, errno);
    const DirectoryPlace place{parentFd, name.c_str()};
    const SubdirectoryEntry entry = frames_.back().subdirectoryEntry;
    if (!(prefetch_ && prefetch_->OpensAreSlow())) {
      if (std::optional<TreeChunk> served = source_.ListByName(place, entry)) {
        return Entered(-1, std::move(*served), name);
      }
    }
    const int fd =
        OpenWithRoom(frames_.size() - 1, [&] { return Observed([&] { return source_.Open(place, entry); }); });
    if (fd < 0) return ChunkOf(TreeChunk::Kind::kNotListed, errno);
    return Entered(fd, Read(fd, place, entry), name);
  }

  // The subdirectory name just read, open at fd (-1 when it need not be):
  // entered unless it lies on another file system than the root and the
  // walk stays on that one.
  TreeChunk Entered(int fd, TreeChunk chunk, const std::string& name) {
    if (chunk.kind != TreeChunk::Kind::kEntered) return chunk;
    if (IsOnAnotherFileSystem(chunk, frames_.front().identity.device, options_)) {
      if (fd >= 0) close(fd);
      return ChunkOf(TreeChunk::Kind::kPassedOver);
    }
    Push(fd, chunk, name);
    return chunk;
  }

  void Push(int fd, const TreeChunk& entered, std::string_view name) {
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

  void Pop() {
    Close(frames_.back());
    names_.resize(frames_.back().nameStart);
    frames_.pop_back();
    firstMaybeOpen_ = std::min(firstMaybeOpen_, frames_.size());
  }

  std::string NameOf(const Frame& frame) const { return names_.substr(frame.nameStart, frame.nameLength); }

  void Close(Frame& frame) {
    if (frame.fd < 0) return;
    close(frame.fd);
    frame.fd = -1;
    --openCount_;
  }

  // Closes the open directory nearest the root among frames below limit;
  // false when none is open. Its listing was read whole already.
  bool CloseShallowestBelow(size_t limit) {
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
  int OpenWithRoom(size_t keep, OpenDirectory openDirectory) {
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
  void MakeRoom(size_t keep, int error) {
    if (!CloseShallowestBelow(keep) && !(prefetch_ && prefetch_->LetGo())) throw EInOutError::FromErrno(error);
  }

  // The descriptor of the current directory. When it had to close, it is
  // opened again from the nearest open directory above it, one component
  // at a time and never through a link; -1 with errno set when a component
  // is gone or is no longer the directory it was.
  int DescriptorOfTop() {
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

}  // namespace

DirectoryReader::Reading::Reading(WalkOptions walkOptions)
    : options(std::move(walkOptions)),
      source(options.source ? options.source : std::make_shared<ReadListings>(options.passOver)),
      maxOpenOnPath(std::max<size_t>(options.maxOpenDirectories, 2)),
      chunks(options.readAhead ? kMaxChunksAhead : SIZE_MAX, kChunksAWake) {
  const size_t readers = std::min(options.readersAhead, kMostReadersAhead);
  // Why this value: docs/decisions.md, "The walk's descriptors".
  const size_t prefetchShare = maxOpenOnPath - std::max<size_t>(maxOpenOnPath / 4 + 1, 2);
  if (readers > 0 && prefetchShare >= 2) {
    prefetch = std::make_unique<ListingPrefetch>(options, *source, readers, prefetchShare);
    maxOpenOnPath -= prefetchShare;
  }
  chunks.Close();
}

// The source hears of the tree's end before the walk does, while the walk
// still works through the chunks before it.
void DirectoryReader::Reading::ReadTree(const std::string& root) {
  std::exception_ptr failure;
  try {
    TreeReading(options, *source, maxOpenOnPath, prefetch.get(), [this](TreeChunk chunk) {
      return chunks.Push(std::move(chunk));
    }).Run(root);
  } catch (...) {
    failure = std::current_exception();
  }
  source->TreeRead();
  chunks.Close(failure);
}

DirectoryReader::DirectoryReader(WalkOptions options)
    : options_(std::move(options)), reading_(std::make_shared<Reading>(options_)) {}

DirectoryReader::~DirectoryReader() {
  Abandon();
  if (givenUp_) {
    LetTheThreadGo();
    return;
  }
  reading_->roots.Close();
  if (thread_.joinable()) thread_.join();
}

void DirectoryReader::LetTheThreadGo() {
  reading_->chunks.Cancel();
  reading_->roots.Close();
  if (thread_.joinable()) thread_.detach();
}

// The thread is started before the queue opens, so that a queue left open
// always has a reader that will close it. A reading side given up is left
// to itself, and a new one reads this tree.
void DirectoryReader::Begin(const std::string& root) {
  if (givenUp_) {
    LetTheThreadGo();
    reading_ = std::make_shared<Reading>(options_);
    givenUp_ = false;
  }
  reading_->chunks.WaitClosed();
  if (options_.readAhead && !thread_.joinable()) {
    thread_ = std::thread([reading = reading_] {
      while (std::optional<std::string> next = reading->roots.Pop()) reading->ReadTree(*next);
    });
  }
  reading_->chunks.Reopen();
  if (!options_.readAhead) {
    reading_->ReadTree(root);
    return;
  }
  try {
    reading_->roots.Push(root);
  } catch (...) {
    reading_->chunks.Close();
    throw;
  }
}

// Every tree is read to its end, so the walk never asks past its last chunk.
TreeChunk DirectoryReader::Next() {
  if (!options_.whileWaiting) return reading_->chunks.Pop().value();
  return reading_->chunks
      .Pop(options_.waitingInterval,
           [this] {
             try {
               options_.whileWaiting();
             } catch (...) {
               givenUp_ = true;
               throw;
             }
           })
      .value();
}

void DirectoryReader::Abandon() {
  reading_->chunks.Cancel();
  if (!givenUp_) reading_->chunks.WaitClosed();
}

void DirectoryReader::AbandonAfterTheVisitorRaised() {
  if (options_.giveUpWhenTheVisitorRaises && options_.readAhead) givenUp_ = true;
  Abandon();
}

}  // namespace zwirnel
