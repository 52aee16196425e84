// The walk's reader and the threads that list ahead of it, against a source
// that makes directories answer late, fail, run out of descriptors or hang:
// the walk hands over what it hands over of the plain tree, in its order.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/files/io_error.h"
#include "scripted_listings.h"
#include "support/descriptors_taken.h"
#include "support/temp_dir.h"
#include "walk/usable_processors.h"
#include "walk_recording.h"

namespace zwirnel {
namespace {

using testing::CountOf;
using testing::DirectoryScript;
using testing::Events;
using testing::ScriptedListings;
using testing::TempDir;
using testing::Walked;
using testing::WithBudget;
using Scripts = std::map<std::string, DirectoryScript>;

// A tree of 6 × 5 directories two levels down, each with two files, the
// directories named d0 … d5 and e0-0 … e5-4.
void MakeWideTree(const TempDir& dir) {
  for (int i = 0; i < 6; ++i) {
    for (int k = 0; k < 5; ++k) {
      const std::string sub = "d" + std::to_string(i) + "/e" + std::to_string(i) + "-" + std::to_string(k);
      dir.WriteFile(sub + "/datei.txt");
      dir.WriteFile(sub + "/f" + std::to_string(i * k) + ".txt");
    }
  }
}

// count directories side by side, a/d0 … with a file datei.txt each, each
// scripted as script says.
Scripts SideBySide(const TempDir& dir, int count, const DirectoryScript& script) {
  Scripts scripts;
  for (int i = 0; i < count; ++i) {
    const std::string name = "d" + std::to_string(i);
    dir.WriteFile("a/" + name + "/datei.txt");
    scripts[name] = script;
  }
  return scripts;
}

WalkOptions Through(const std::shared_ptr<ScriptedListings>& source, size_t budget, size_t readers) {
  WalkOptions options = WithBudget(budget, true, readers);
  options.source = source;
  return options;
}

// Each directory answers between none and three milliseconds late, to be
// opened and to be listed: with threads listing ahead, several are asked
// at once and come back out of order, and the walk hands over what a
// single reader of the plain tree does.
TEST(ListingSource, LateAnswersInAnyOrderKeepTheWalksOrder) {
  TempDir dir;
  MakeWideTree(dir);
  const Events reference = Walked(dir.Path(), WithBudget(64, false));
  std::mt19937 random(7);
  Scripts scripts;
  for (int i = 0; i < 6; ++i) {
    scripts["d" + std::to_string(i)].listTakes = std::chrono::microseconds(random() % 3000);
    for (int k = 0; k < 5; ++k) {
      DirectoryScript& script = scripts["e" + std::to_string(i) + "-" + std::to_string(k)];
      script.openTakes = std::chrono::microseconds(random() % 1000);
      script.listTakes = std::chrono::microseconds(random() % 3000);
    }
  }
  for (const size_t readers : {size_t{0}, size_t{1}, size_t{8}, kMostReadersAhead}) {
    for (const size_t budget : {7, 64}) {
      SCOPED_TRACE(std::to_string(readers) + " listing ahead, " + std::to_string(budget) + " descriptors");
      const auto source = std::make_shared<ScriptedListings>(scripts);
      EXPECT_EQ(Walked(dir.Path(), Through(source, budget, readers)), reference);
      EXPECT_EQ(source->TreesRead(), 1);
      if (readers == 8 && budget == 64) {
        EXPECT_GE(source->MostListedAtOnce(), 4u);
      }
      if (readers == 0) {
        EXPECT_EQ(source->MostListedAtOnce(), 1u);
      }
    }
  }
}

// Where directories open fast, reading them is work for the processors:
// however late their listings come, no more threads list at once than there
// are processors (none with one), and the reading thread may read one more
// itself.
TEST(ListingSource, WhereDirectoriesOpenFastNoMoreThreadsListThanProcessors) {
  TempDir dir;
  const auto source =
      std::make_shared<ScriptedListings>(SideBySide(dir, 24, {.listTakes = std::chrono::milliseconds(3)}));
  WalkOptions options = Through(source, 64, 8);
  options.listAheadFrom = std::chrono::hours(1);  // every open counts as fast
  EXPECT_EQ(CountOf(Walked(dir.Path(), options), "file datei.txt"), 24u);
  const size_t processors = UsableProcessors();
  EXPECT_LE(source->MostListedAtOnce(), (processors < 2 ? 0 : std::min<size_t>(processors, 8)) + 1);
  EXPECT_GE(source->MostListedAtOnce(), processors < 2 ? 1u : 2u);
}

// Runs walk on a thread kept to the first processors of the process, as
// taskset or a cpuset keeps a program (the threads it starts inherit that);
// false when the machine has fewer.
template <typename Walk>
bool OnProcessors(size_t count, Walk walk) {
  cpu_set_t all;
  if (sched_getaffinity(0, sizeof all, &all) != 0 || static_cast<size_t>(CPU_COUNT(&all)) < count) return false;
  cpu_set_t some;
  CPU_ZERO(&some);
  for (int cpu = 0, taken = 0; static_cast<size_t>(taken) < count; ++cpu) {
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &some);
      ++taken;
    }
  }
  bool kept = false;
  std::thread([&] {
    kept = sched_setaffinity(0, sizeof some, &some) == 0;
    if (kept) walk();
  }).join();
  return kept;
}

// Where every directory opens 0.3 ms and lists 3 ms late, as on a file
// server far away (the threads spend most of their time listing, where
// they are counted), the directories listed at once follow that latency,
// not the processors:
// on one processor or two, as many as a third of the threads' share of the
// descriptors allows (15 of a budget of 64, 5 of 24; the walk's own thread
// may list one more), and no more descriptors are open than the budget.
TEST(ListingSource, LateAnswersAreListedManyAtOnceWhateverTheProcessors) {
  TempDir dir;
  const Scripts scripts =
      SideBySide(dir, 150, {.openTakes = std::chrono::microseconds(300), .listTakes = std::chrono::milliseconds(3)});
  const size_t before = testing::OpenDirectoryDescriptors();
  struct {
    size_t budget;
    size_t atOnce;  // at least
    size_t atMost;
  } cases[] = {{64, 10, 16}, {24, 4, 6}};
  for (const size_t processors : {1, 2}) {
    for (const auto& spec : cases) {
      SCOPED_TRACE(std::to_string(processors) + " processors, " + std::to_string(spec.budget) + " descriptors");
      const auto source = std::make_shared<ScriptedListings>(scripts);
      size_t found = 0;
      if (!OnProcessors(processors, [&] {
            found = CountOf(Walked(dir.Path(), Through(source, spec.budget, kMostReadersAhead)), "file datei.txt");
          })) {
        continue;
      }
      EXPECT_EQ(found, 150u);
      EXPECT_GE(source->MostListedAtOnce(), spec.atOnce);
      EXPECT_LE(source->MostListedAtOnce(), spec.atMost);
      EXPECT_LE(source->MostDescriptorsWhileListing(), before + spec.budget + 1);
    }
  }
}

// A directory that cannot be opened or listed is named with its error and
// left out, and one whose listing first finds no descriptor is listed once
// room is made: nothing else changes, however many threads list ahead. One
// that never finds a descriptor ends the walk with that error: it is never
// taken for a directory that cannot be listed.
TEST(ListingSource, FailuresLeaveOutJustTheirDirectory) {
  TempDir dir;
  MakeWideTree(dir);
  const Events plain = Walked(dir.Path(), WithBudget(64, false));
  struct {
    const char* name;
    DirectoryScript script;
    const char* directory;
    int error;  // told of the directory; 0: the walk is the plain one; EMFILE: the walk raises it
  } specs[] = {
      {"not to be opened", {.openFails = EACCES}, "e2-3", EACCES},
      {"not to be listed", {.listFails = EIO}, "d4", EIO},
      {"first without a descriptor", {.outOfDescriptors = 1}, "e1-1", 0},
      {"never a descriptor", {.outOfDescriptors = 1000000}, "e5-0", EMFILE},
  };
  for (const auto& spec : specs) {
    for (const size_t readers : {0, 3}) {
      SCOPED_TRACE(std::string(spec.name) + ", " + std::to_string(readers) + " listing ahead");
      const auto source = std::make_shared<ScriptedListings>(Scripts{{spec.directory, spec.script}});
      if (spec.error == EMFILE) {
        testing::RecordingVisitor visitor;
        EXPECT_THROW(WalkTree(dir.Path(), visitor, Through(source, 64, readers)), EInOutError);
        continue;
      }
      const Events walked = Walked(dir.Path(), Through(source, 64, readers));
      if (spec.error == 0) {
        EXPECT_EQ(walked, plain);
        continue;
      }
      EXPECT_EQ(CountOf(walked, "not listed " + std::string(spec.directory) + ": " + std::strerror(spec.error)), 1u);
      EXPECT_EQ(CountOf(walked, "enter " + std::string(spec.directory)), 0u);
      const size_t filesLeftOut = std::string(spec.directory).starts_with("d") ? 10 : 2;
      EXPECT_EQ(CountOf(walked, "file datei.txt") + filesLeftOut / 2, CountOf(plain, "file datei.txt"));
    }
  }
}

// A visitor that raises while a thread listing ahead waits for a directory
// that hangs (a window whose user closes it): where the walk is told to give
// the reading side up then, the caller is kept waiting for nothing; the
// reading side ends on its own once the directory answers. (Without, the
// walk would wait for it: here until the directory is let go, three
// seconds later.)
TEST(ListingSource, VisitorRaisingWhileADirectoryHangsWaitsForNothingWhereTold) {
  TempDir dir;
  MakeWideTree(dir);
  Scripts scripts;
  for (int i = 0; i < 6; ++i) scripts["e" + std::to_string(i) + "-3"] = {.hangs = true};
  const auto source = std::make_shared<ScriptedListings>(scripts);
  WalkOptions options = Through(source, 64, 3);
  options.giveUpWhenTheVisitorRaises = true;
  // The visitor takes what was read after a short wait, as a window does.
  options.waitingInterval = std::chrono::milliseconds(5);
  options.whileWaiting = [] {};
  // At the first file, once a directory listed ahead hangs.
  struct : testing::RecordingVisitor {
    void FileMet(std::string_view) override {
      for (int tenths = 0; tenths < 100 && !source->Hanging(); ++tenths) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      throw std::runtime_error("window closed");
    }
    ScriptedListings* source = nullptr;
  } visitor;
  visitor.source = source.get();
  std::thread releaser([&source] {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    source->Release();
  });
  EXPECT_THROW(WalkTree(dir.Path(), visitor, options), std::runtime_error);
  EXPECT_TRUE(source->Hanging()) << "the walk waited for the directory that hangs";
  releaser.join();
  for (int tenths = 0; tenths < 100 && source->TreesRead() == 0; ++tenths) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(source->TreesRead(), 1) << "the reading side never ended";
}

// A caller that gives up while a directory hangs (whileWaiting raises) is
// not kept waiting for it: the reading side is left to end on its own once
// the directory answers, with the source it holds.
TEST(ListingSource, GivingUpWhileADirectoryHangsWaitsForNothing) {
  TempDir dir;
  MakeWideTree(dir);
  for (const size_t readers : {0, 3}) {
    SCOPED_TRACE(std::to_string(readers) + " listing ahead");
    const auto source = std::make_shared<ScriptedListings>(Scripts{{"e3-2", {.hangs = true}}});
    WalkOptions options = Through(source, 64, readers);
    options.waitingInterval = std::chrono::milliseconds(5);
    int waits = 0;
    options.whileWaiting = [&] {
      if (source->Hanging() && ++waits == 3) throw std::runtime_error("gave up");
    };
    testing::RecordingVisitor visitor;
    EXPECT_THROW(WalkTree(dir.Path(), visitor, options), std::runtime_error);
    EXPECT_TRUE(source->Hanging());
    EXPECT_EQ(CountOf(visitor.events, "met e3-2"), 1u);
    EXPECT_EQ(CountOf(visitor.events, "enter e3-2"), 0u);
    source->Release();
    for (int tenths = 0; tenths < 100 && source->TreesRead() == 0; ++tenths) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(source->TreesRead(), 1) << "the reading side never ended";
  }
}

// However late directories answer and however many threads list ahead,
// the walk and its threads together keep within the descriptors they are
// given, with the reading thread's own and the source's one for a
// directory opened again.
TEST(ListingSource, LateAnswersKeepTheWalkWithinItsDescriptors) {
  TempDir dir;
  MakeWideTree(dir);
  Scripts scripts;
  for (int i = 0; i < 6; ++i) scripts["d" + std::to_string(i)].listTakes = std::chrono::milliseconds(2);
  const size_t before = testing::OpenDirectoryDescriptors();
  for (const size_t budget : {4, 12}) {
    SCOPED_TRACE(std::to_string(budget) + " descriptors");
    const auto source = std::make_shared<ScriptedListings>(scripts);
    Walked(dir.Path(), Through(source, budget, 8));
    EXPECT_LE(source->MostDescriptorsWhileListing(), before + budget + 1);
  }
  EXPECT_EQ(testing::OpenDirectoryDescriptors(), before);
}

}  // namespace
}  // namespace zwirnel
