#include "walk/listing_prefetch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/unique_fd.h"
#include "support/temp_dir.h"
#include "walk/usable_processors.h"

namespace zwirnel {
namespace {

using testing::TempDir;
using Names = std::vector<std::string>;

UniqueFd OpenDirectory(const std::string& path) { return UniqueFd(open(path.c_str(), O_RDONLY | O_DIRECTORY)); }

// Each directory holds one file named after it; passOver sees the directories
// in the order the threads read them.
class ReadingOrder {
 public:
  explicit ReadingOrder(std::shared_future<void> firstMayEnd) : firstMayEnd_(std::move(firstMayEnd)) {
    options_.listAheadFrom = std::chrono::nanoseconds(0);
    options_.passOver = [this](std::string_view name) {
      if (!name.starts_with("in-")) return false;
      {
        const std::lock_guard lock(mutex_);
        read_.emplace_back(name);
      }
      if (name == "in-tor") firstMayEnd_.wait();
      return false;
    };
  }

  const WalkOptions& Options() const { return options_; }
  ListingSource& Source() { return source_; }

  Names Read() {
    const std::lock_guard lock(mutex_);
    return read_;
  }

  // Waits up to ten seconds until count directories were read.
  Names ReadOnce(size_t count) {
    for (int tries = 0; tries < 1000 && Read().size() < count; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Read();
  }

 private:
  std::shared_future<void> firstMayEnd_;
  WalkOptions options_;
  ReadListings source_{[this](std::string_view name) { return options_.passOver(name); }};
  std::mutex mutex_;
  Names read_;
};

// While the one thread is held in a directory, the subdirectories of two
// directories are named, the one the walk comes to later first; the thread
// then reads those of the earlier one first.
TEST(ListingPrefetch, BeginsTheDirectoryTheWalkComesToFirst) {
  TempDir dir;
  for (const char* file : {"tor/in-tor", "frueh/f1/in-f1", "frueh/f2/in-f2", "spaet/s1/in-s1", "spaet/s2/in-s2"}) {
    dir.WriteFile(file);
  }
  std::promise<void> release;
  ReadingOrder order(release.get_future().share());
  ListingPrefetch prefetch(order.Options(), order.Source(), 1, 16);
  struct stat root {};
  ASSERT_EQ(stat(dir.Path().c_str(), &root), 0);

  const UniqueFd rootFd = OpenDirectory(dir.Path()), early = OpenDirectory(dir / "frueh"),
                 late = OpenDirectory(dir / "spaet");
  std::vector<ListingPrefetch::Ticket> tickets =
      prefetch.Ahead(rootFd.get(), {"tor"}, root.st_dev, {0}, SubdirectoryEntry::kRead);
  ASSERT_EQ(order.ReadOnce(1), Names{"in-tor"});
  for (const ListingPrefetch::Ticket& ticket :
       prefetch.Ahead(late.get(), {"s1", "s2"}, root.st_dev, {7}, SubdirectoryEntry::kRead)) {
    tickets.push_back(ticket);
  }
  for (const ListingPrefetch::Ticket& ticket :
       prefetch.Ahead(early.get(), {"f1", "f2"}, root.st_dev, {3}, SubdirectoryEntry::kRead)) {
    tickets.push_back(ticket);
  }
  ASSERT_EQ(tickets.size(), 5u);
  release.set_value();

  EXPECT_EQ(order.ReadOnce(5), (Names{"in-tor", "in-f1", "in-f2", "in-s1", "in-s2"}));
  for (const ListingPrefetch::Ticket& ticket : tickets) {
    const std::optional<ListingPrefetch::Listing> listing = prefetch.Take(ticket);
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->chunk.kind, TreeChunk::Kind::kEntered);
    EXPECT_EQ(listing->chunk.contents.entries.size(), 1u);
  }
  prefetch.EndTree();
}

// A listing the walk asks for before any thread has begun it is read at once
// on the walk's own thread, not waited for behind the directory that holds
// the thread up.
TEST(ListingPrefetch, ListingNoThreadHasBegunIsReadOnTheWalksThread) {
  TempDir dir;
  for (const char* file : {"tor/in-tor", "frueh/f1/in-f1"}) dir.WriteFile(file);
  std::promise<void> release;
  ReadingOrder order(release.get_future().share());
  ListingPrefetch prefetch(order.Options(), order.Source(), 1, 16);
  struct stat root {};
  ASSERT_EQ(stat(dir.Path().c_str(), &root), 0);
  const UniqueFd rootFd = OpenDirectory(dir.Path()), early = OpenDirectory(dir / "frueh");
  const std::vector<ListingPrefetch::Ticket> held =
      prefetch.Ahead(rootFd.get(), {"tor"}, root.st_dev, {0}, SubdirectoryEntry::kRead);
  ASSERT_EQ(order.ReadOnce(1), Names{"in-tor"});
  const std::vector<ListingPrefetch::Ticket> waiting =
      prefetch.Ahead(early.get(), {"f1"}, root.st_dev, {1}, SubdirectoryEntry::kRead);
  ASSERT_EQ(waiting.size(), 1u);

  const std::optional<ListingPrefetch::Listing> listing = prefetch.Take(waiting[0]);
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->chunk.contents.NameOf(listing->chunk.contents.entries.at(0)), "in-f1");
  EXPECT_EQ(order.Read(), (Names{"in-tor", "in-f1"}));
  release.set_value();
  EXPECT_TRUE(prefetch.Take(held[0]));
  prefetch.EndTree();
}

// What ask answers of a prefetch with so many threads and descriptors,
// made on a thread kept to the given processors as taskset or a cpuset
// keeps a program, after 200 opens that took openTime each; fallback when
// the thread cannot be kept to them.
template <typename Answer, typename Ask>
Answer AskAfterOpens(const cpu_set_t& processors, size_t threads, size_t share, std::chrono::nanoseconds openTime,
                     Answer fallback, Ask ask) {
  Answer answer = fallback;
  std::thread([&] {
    if (sched_setaffinity(0, sizeof processors, &processors) != 0) return;
    const WalkOptions options;
    ReadListings source({});
    ListingPrefetch prefetch(options, source, threads, share);
    for (int open = 0; open < 200; ++open) prefetch.Observe(openTime);
    answer = ask(prefetch);
  }).join();
  return answer;
}

// The first of the processors in all, alone.
cpu_set_t FirstOf(const cpu_set_t& all) {
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  return one;
}

// Whether reading ahead of directories that open fast pays, for a walk
// started on a thread kept to the given processors: never with one, as
// taskset or a cpuset keeps a program to one, however many the machine has.
bool WorthwhileWhileFastOn(const cpu_set_t& processors) {
  return AskAfterOpens(processors, 8, 16, std::chrono::microseconds(1), true,
                       [](ListingPrefetch& prefetch) { return prefetch.Worthwhile(SubdirectoryEntry::kRead); });
}

TEST(ListingPrefetch, ReadsNothingAheadOfFastDirectoriesWithOneProcessorToRunOn) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_FALSE(WorthwhileWhileFastOn(FirstOf(all)));
  if (CPU_COUNT(&all) > 1) {
    EXPECT_TRUE(WorthwhileWhileFastOn(all));
  }
}

// How many threads may list at once after many opens that took openTime,
// on a thread kept to processors, with so many threads and descriptors.
size_t ReadersAfter(std::chrono::nanoseconds openTime, const cpu_set_t& processors, size_t threads, size_t share) {
  return AskAfterOpens(processors, threads, share, openTime, size_t{0},
                       [](ListingPrefetch& prefetch) { return prefetch.ReadersNow(); });
}

// Where opens are slow, the threads listing at once follow how long an open
// takes, the same on one processor as on all: a few at the threshold, more
// on a disk, as many as there are threads or a third of the descriptors at
// 2 ms away. Where they are fast, no more than the processors and never more
// than eight, however many threads are given.
TEST(ListingPrefetch, ThreadsListingAtOnceFollowTheOpensLatencyNotTheProcessors) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  const cpu_set_t one = FirstOf(all);
  const size_t processors = static_cast<size_t>(CPU_COUNT(&all));
  using std::chrono::microseconds;
  struct {
    microseconds openTime;
    size_t threads, share;
    size_t readers;  // on one processor; on all, at least as many as while fast
  } cases[] = {
      {microseconds(10), 32, 96, 2},    {microseconds(40), 32, 96, 8},    {microseconds(100), 32, 96, 20},
      {microseconds(2000), 32, 96, 32}, {microseconds(2000), 32, 47, 15}, {microseconds(2000), 8, 47, 8},
      {microseconds(2000), 32, 16, 5},
  };
  for (const auto& spec : cases) {
    SCOPED_TRACE(std::to_string(spec.openTime.count()) + " µs, " + std::to_string(spec.threads) + " threads, " +
                 std::to_string(spec.share) + " descriptors");
    const size_t threads = std::min(spec.threads, spec.share / 3);
    const size_t fast = processors < 2 ? 0 : std::min<size_t>({processors, threads, 8});
    EXPECT_EQ(ReadersAfter(spec.openTime, one, spec.threads, spec.share), spec.readers);
    EXPECT_EQ(ReadersAfter(spec.openTime, all, spec.threads, spec.share), std::max(spec.readers, fast));
  }
  EXPECT_EQ(ReadersAfter(microseconds(1), one, 32, 47), 0u);
  EXPECT_EQ(ReadersAfter(microseconds(1), all, 32, 47), processors < 2 ? 0 : std::min<size_t>(processors, 8));
}

// Subdirectories that most likely need not be read are only looked at:
// worth a thread's hand-over where opens are clearly slow (on a disk that
// has to be asked), not where they are fast or before a few are seen.
TEST(ListingPrefetch, ListsAheadWhatNeedNotBeReadOnlyWhileOpensAreSlow) {
  if (UsableProcessors() < 2) GTEST_SKIP() << "reading ahead of fast directories needs two processors";
  const WalkOptions options;
  ReadListings source({});
  ListingPrefetch prefetch(options, source, 8, 16);
  EXPECT_FALSE(prefetch.Worthwhile(SubdirectoryEntry::kLookFirst));
  EXPECT_TRUE(prefetch.Worthwhile(SubdirectoryEntry::kRead));
  for (int open = 0; open < 64; ++open) prefetch.Observe(std::chrono::microseconds(1));
  EXPECT_FALSE(prefetch.Worthwhile(SubdirectoryEntry::kLookFirst));
  EXPECT_TRUE(prefetch.Worthwhile(SubdirectoryEntry::kRead));
  for (int open = 0; open < 64; ++open) prefetch.Observe(std::chrono::milliseconds(2));
  EXPECT_TRUE(prefetch.Worthwhile(SubdirectoryEntry::kLookFirst));
}

}  // namespace
}  // namespace zwirnel
