#include "listing_prefetch.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <optional>
#include <utility>

#include "platform/threads/started_thread.h"
#include "usable_processors.h"

namespace zwirnel {

namespace {

// How many listings the threads read before the walk takes them.
// Why this value: docs/decisions.md, "Listings read ahead: 256".
constexpr size_t kListingsAhead = 256;

// Where directories open fast, listing them is work for the processors, and
// no more threads list than there are processors, nor more than eight: on a
// warm tree eight keep the walk fed, and more only wake one another and
// take the processors of the walk's own threads (docs/benchmark.md, "Threads
// that wake one another"). With one processor, the threads would only take
// turns with the walk.
// Why this value: docs/decisions.md, "Readers ahead: as many as the open latency calls for, at most 16".
constexpr size_t kMostReadersWhileFast = 8;

size_t ReadersWhileFast(size_t threads) {
  const size_t processors = UsableProcessors();
  return processors < 2 ? 0 : std::min({threads, processors, kMostReadersWhileFast});
}

// Where they open slowly, a directory is listed at once for each so long
// an open takes: about the time the walk needs for a listing, so that the
// listings come about as fast as it takes them (at 2 ms, every thread the
// descriptors allow). At least two, and never fewer than while they open
// fast.
constexpr std::chrono::microseconds kOpenTimeForEachListingAtOnce{5};
constexpr size_t kFewestReadersWhileSlow = 2;

// Each thread holds a descriptor of the share for the directory it reads,
// and each directory listed ahead holds its own until its subdirectories
// are read: with more threads than a third of the share, the directories
// far from the walk hold every descriptor and the walk is left to read
// alone (2 ms away, 32 threads with 47 descriptors took three times as long
// as 16).
size_t ThreadsWithin(size_t threads, size_t maxOpen) { return std::min(threads, std::max<size_t>(maxOpen / 3, 1)); }

}  // namespace

struct ListingPrefetch::Pending {
  enum class State { kWaiting, kReading, kRead, kDropped, kTaken };

  std::shared_ptr<const SharedDirectory> parent;  // until the directory is opened
  std::string name;
  dev_t rootDevice = 0;
  std::vector<uint32_t> place;                         // where the directory comes in the walk
  SubdirectoryEntry entry = SubdirectoryEntry::kRead;  // as the source listed the parent
  // Changed with the lock held, but for kRead to kTaken: the walk takes a
  // listing read already without the lock, which the threads need often.
  std::atomic<State> state = State::kWaiting;
  Listing listing;
};

// A directory kept open, within the share, while its subdirectories wait to
// be opened through it.
struct ListingPrefetch::SharedDirectory {
  SharedDirectory(int descriptor, DescriptorBudget& budget) : fd(descriptor), share(budget) {}
  SharedDirectory(const SharedDirectory&) = delete;
  SharedDirectory& operator=(const SharedDirectory&) = delete;
  ~SharedDirectory() {
    close(fd);
    share.Give();
  }

  const int fd;
  DescriptorBudget& share;
};

ListingPrefetch::ListingPrefetch(const WalkOptions& options, ListingSource& source, size_t threads, size_t maxOpen)
    : options_(options),
      source_(source),
      window_(kListingsAhead),
      threadsWanted_(ThreadsWithin(threads, maxOpen)),
      readersWhileFast_(ReadersWhileFast(threadsWanted_)),
      openLatency_(options.listAheadFrom, kOpenTimeForEachListingAtOnce * threadsWanted_),
      descriptors_(maxOpen),
      listingsByReader_(threads, 0) {}

ListingPrefetch::~ListingPrefetch() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    DropWaiting();
  }
  workReady_.notify_all();
  descriptors_.Interrupt();
  for (std::jthread& thread : threads_) thread.join();
}

std::vector<ListingPrefetch::Ticket> ListingPrefetch::Ahead(int directoryFd, const std::vector<std::string>& names,
                                                            dev_t rootDevice, const std::vector<uint32_t>& place,
                                                            SubdirectoryEntry entry) {
  if (names.empty() || place.size() >= kDeepestLevel || !Worthwhile(SubdirectoryEntry::kRead)) return {};
  StartThreads();
  if (threads_.empty() || !descriptors_.TryTake()) return {};
  const int fd = fcntl(directoryFd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    descriptors_.Give();
    return {};
  }
  std::vector<Ticket> tickets = TicketsFor(Share(fd), names, rootDevice, place, entry);
  Queue(tickets);
  return tickets;
}

size_t ListingPrefetch::ReadersNow() const {
  if (!OpensAreSlow()) return readersWhileFast_;
  const auto calledFor = static_cast<size_t>(openLatency_.Average() / kOpenTimeForEachListingAtOnce);
  return std::min(threadsWanted_, std::max({calledFor, kFewestReadersWhileSlow, readersWhileFast_}));
}

void ListingPrefetch::Observe(std::chrono::nanoseconds openTime) { openLatency_.Observe(openTime); }

// Threads are only a help here: the walk goes on with as many as the system
// gives, or none.
void ListingPrefetch::StartThreads() {
  if (threadsStarted_) return;
  threadsStarted_ = true;
  while (threads_.size() < threadsWanted_) {
    std::optional<std::jthread> thread =
        StartedThread([this, reader = threads_.size()](const std::stop_token&) { Serve(reader); });
    if (!thread) return;
    threads_.push_back(std::move(*thread));
  }
}

// A directory that no thread has begun yet is read here at once, through
// the descriptor its ticket holds, rather than waiting for a thread. A
// listing read already is taken without the lock: the walk takes most
// listings so, and waiting for the lock behind the threads would hold it up.
std::optional<ListingPrefetch::Listing> ListingPrefetch::Take(const Ticket& ticket) {
  if (ticket->state.load() != Pending::State::kRead) {
    std::unique_lock lock(mutex_);
    if (ticket->state == Pending::State::kWaiting) {
      ticket->state = Pending::State::kTaken;
      lock.unlock();
      if (!descriptors_.TryTake()) return std::nullopt;
      if (!Read(*ticket)) return std::nullopt;
      Queue(ticket->listing.subdirectories);
      return std::move(ticket->listing);
    }
    awaited_ = ticket.get();
    readDone_.wait(lock, [&] { return ticket->state != Pending::State::kReading; });
    awaited_ = nullptr;
    if (ticket->state != Pending::State::kRead) return std::nullopt;
  }
  ticket->state = Pending::State::kTaken;
  if (Unclaim()) {
    { const std::lock_guard lock(mutex_); }  // a thread that saw the pause is asleep by now, and hears it
    workReady_.notify_one();
  }
  return std::move(ticket->listing);
}

// Threads paused by a full window go on once half of it is taken: true
// when this lifted the pause, and a thread is to be woken, which wakes the
// next in turn.
bool ListingPrefetch::Unclaim() { return unclaimed_.fetch_sub(1) - 1 <= window_ / 2 && paused_.exchange(false); }

// The pause is set after the count, and looked at again: a take that
// counted down past half before the pause was set lifts it here, since it
// did not see it.
void ListingPrefetch::Claim() {
  if (unclaimed_.fetch_add(1) + 1 < window_) return;
  paused_ = true;
  if (unclaimed_.load() <= window_ / 2) paused_ = false;
}

std::vector<uint64_t> ListingPrefetch::ListingsByReader() {
  const std::lock_guard lock(mutex_);
  return listingsByReader_;
}

int ListingPrefetch::ParentDescriptor(const Ticket& ticket) const { return ticket->parent ? ticket->parent->fd : -1; }

bool ListingPrefetch::LetGo() {
  const bool held = descriptors_.Held() > 0;
  std::unique_lock lock(mutex_);
  holding_ = true;
  DropWaiting();
  awaitingNoReads_ = true;
  readDone_.wait(lock, [this] { return reading_ == 0; });
  awaitingNoReads_ = false;
  DropWaiting();  // what the last reads named
  holding_ = false;
  return held;
}

void ListingPrefetch::EndTree() {
  LetGo();
  const std::lock_guard lock(mutex_);
  unclaimed_ = 0;
  paused_ = false;
}

std::shared_ptr<const ListingPrefetch::SharedDirectory> ListingPrefetch::Share(int fd) {
  try {
    return std::make_shared<const SharedDirectory>(fd, descriptors_);
  } catch (...) {
    close(fd);
    descriptors_.Give();
    throw;
  }
}

std::vector<ListingPrefetch::Ticket> ListingPrefetch::TicketsFor(const std::shared_ptr<const SharedDirectory>& parent,
                                                                 const std::vector<std::string>& names,
                                                                 dev_t rootDevice, const std::vector<uint32_t>& place,
                                                                 SubdirectoryEntry entry) const {
  std::vector<Ticket> tickets;
  if (place.size() >= kDeepestLevel) return tickets;
  const size_t count = std::min(names.size(), kMostTicketsADirectory);
  tickets.reserve(count);
  for (uint32_t index = 0; index < count; ++index) {
    auto pending = std::make_shared<Pending>();
    pending->parent = parent;
    pending->name = names[index];
    pending->rootDevice = rootDevice;
    pending->entry = entry;
    pending->place.reserve(place.size() + 1);
    pending->place = place;
    pending->place.push_back(index);
    tickets.push_back(std::move(pending));
  }
  return tickets;
}

// One thread is woken here, and each thread that begins a directory wakes
// the next while more wait: the walk, whose pace the search keeps, makes no
// more calls to wake threads than one.
void ListingPrefetch::Queue(const std::vector<Ticket>& tickets) {
  if (tickets.empty()) return;
  bool wake = false;
  {
    const std::lock_guard lock(mutex_);
    AddWaiting(tickets);
    wake = reading_ < ReadersNow();
  }
  if (wake) workReady_.notify_one();
}

void ListingPrefetch::AddWaiting(const std::vector<Ticket>& tickets) {
  for (const Ticket& ticket : tickets) waiting_.Push(ticket);
}

// A thread begins a directory only with a descriptor of the share for it.
// Those come back from whichever thread lets go of a directory, with or
// without the lock, so a thread that finds none sleeps, unlocked, until
// one comes back.
void ListingPrefetch::Serve(size_t reader) {
  std::unique_lock lock(mutex_);
  for (;;) {
    workReady_.wait(lock, [this] { return stopping_ || MayBegin(); });
    if (stopping_) return;
    const uint64_t gives = descriptors_.Gives();
    if (!descriptors_.TryTake()) {
      LeaveTheLastDirectoryToTheWalk();
      lock.unlock();
      descriptors_.WaitForGiveAfter(gives);
      lock.lock();
      continue;
    }
    const Ticket pending = waiting_.Pop();
    if (pending->state != Pending::State::kWaiting) {
      descriptors_.Give();
      continue;
    }
    pending->state = Pending::State::kReading;
    ++reading_;
    Claim();
    const bool wakeTheNext = MayBegin();
    lock.unlock();
    if (wakeTheNext) workReady_.notify_one();
    const bool read = Read(*pending);
    lock.lock();
    --reading_;
    if (read) {
      ++listingsByReader_[reader];
      AddWaiting(pending->listing.subdirectories);
      pending->state = Pending::State::kRead;
    } else {
      pending->state = Pending::State::kDropped;
      if (Unclaim()) workReady_.notify_one();
    }
    if (pending.get() == awaited_ || (awaitingNoReads_ && reading_ == 0)) readDone_.notify_all();
  }
}

// The parent stays open while the directory is listed: the source may open
// it again there.
bool ListingPrefetch::Read(Pending& pending) {
  const std::shared_ptr<const SharedDirectory> parent = std::move(pending.parent);
  const DirectoryPlace place{parent->fd, pending.name.c_str()};
  if (ServeByName(pending, parent->fd)) return true;
  const auto openStarted = std::chrono::steady_clock::now();
  const int fd = source_.Open(place, pending.entry);
  const int error = errno;
  Observe(std::chrono::steady_clock::now() - openStarted);
  if (fd < 0) {
    descriptors_.Give();
    if (IsOutOfDescriptors(error)) return false;
    pending.listing.chunk = ChunkOf(TreeChunk::Kind::kNotListed, error);
    return true;
  }
  try {
    const std::shared_ptr<const SharedDirectory> directory = Share(fd);
    TreeChunk chunk = source_.List(fd, place, pending.entry);
    if (chunk.kind == TreeChunk::Kind::kNotListed && IsOutOfDescriptors(chunk.error)) return false;
    if (IsOnAnotherFileSystem(chunk, pending.rootDevice, options_)) chunk = ChunkOf(TreeChunk::Kind::kPassedOver);
    if (chunk.kind == TreeChunk::Kind::kEntered) {
      pending.listing.subdirectories = TicketsFor(directory, SubdirectoryNames(chunk.contents), pending.rootDevice,
                                                  pending.place, chunk.subdirectoryEntry);
    }
    pending.listing.chunk = std::move(chunk);
  } catch (...) {  // out of memory, or passOver raised: the walk reads it again itself
    pending.listing = {};
    return false;
  }
  return true;
}

// Where opens are slow, a look by name costs a directory that has to be
// opened after all a second request; the look is no open, and its time is
// not observed. Out of memory, the directory is opened and read as any
// other, and the reading's own answer to that holds.
bool ListingPrefetch::ServeByName(Pending& pending, int parentFd) {
  if (OpensAreSlow()) return false;
  std::optional<TreeChunk> served;
  try {
    served = source_.ListByName({parentFd, pending.name.c_str()}, pending.entry);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!served) return false;
  descriptors_.Give();
  if (IsOnAnotherFileSystem(*served, pending.rootDevice, options_)) served = ChunkOf(TreeChunk::Kind::kPassedOver);
  pending.listing.chunk = std::move(*served);
  return true;
}

// Threads that went ahead of one another keep directories open far from the
// walk while their subdirectories wait; once those hold every descriptor of
// the share, no thread can begin even the directory the walk comes to next.
// So the directory of the subdirectory that the walk comes to last gives
// its descriptor up: its subdirectories not begun, the farthest from the
// walk, are left for it, which reads them itself and has theirs listed
// ahead in turn. The directory of the one the walk comes to first stays
// open.
void ListingPrefetch::LeaveTheLastDirectoryToTheWalk() {
  const Pending* first = nullptr;
  const Pending* last = nullptr;
  for (const Ticket& pending : waiting_.Waiting()) {
    if (pending->state != Pending::State::kWaiting || !pending->parent) continue;
    if (first == nullptr || pending->place < first->place) first = pending.get();
    if (last == nullptr || pending->place > last->place) last = pending.get();
  }
  if (last == nullptr || last->parent == first->parent) return;
  const std::shared_ptr<const SharedDirectory> directory = last->parent;
  const auto waitingIn = [&](const Ticket& ticket) {
    return ticket->state == Pending::State::kWaiting && ticket->parent == directory;
  };
  for (const Ticket& pending : waiting_.TakeIf(waitingIn)) {
    pending->state = Pending::State::kDropped;
    pending->parent.reset();
  }
}

void ListingPrefetch::DropWaiting() {
  for (const Ticket& pending : waiting_.TakeAll()) {
    if (pending->state != Pending::State::kWaiting) continue;
    pending->state = Pending::State::kDropped;
    pending->parent.reset();
  }
}

}  // namespace zwirnel
