#include "walk/tree_walk.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <set>
#include <thread>

#include "platform/files/io_error.h"
#include "scripted_listings.h"
#include "support/deep_tree.h"
#include "support/descriptors_taken.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"
#include "walk_recording.h"

namespace zwirnel {
namespace {

using testing::CountOf;
using testing::Events;
using testing::FilesAt;
using testing::OpenDescriptors;
using testing::RecordingVisitor;
using testing::TempDir;
using testing::Walked;
using testing::WithBudget;
// Walks with no threads listing ahead, with one, and with several.
constexpr size_t kReadersAhead[] = {0, 1, 3, kMostReadersAhead};

std::string Described(size_t budget, bool readAhead, size_t readersAhead) {
  return std::to_string(budget) + " descriptors" + (readAhead ? ", a reading thread" : ", one thread") + ", " +
         std::to_string(readersAhead) + " listing ahead";
}

TEST(WalkTree, HandsOverEveryEntryButLinksToDirectories) {
  TempDir dir;
  dir.WriteFile("plain.txt");
  dir.WriteFile(".hidden");
  chmod(dir.WriteFile("readonly.txt").c_str(), 0444);
  dir.MakeDir("sub");
  dir.MakeDir(".hiddendir");
  dir.MakeSymlink("plain.txt", "link-to-file");
  dir.MakeSymlink("nowhere", "broken-link");
  dir.MakeSymlink("sub", "link-to-dir");
  dir.MakeSymlink(".", "link-to-self");
  mkfifo((dir / "fifo").c_str(), 0644);

  Events events = Walked(dir.Path());
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events.front(), "enter " + dir.Path());
  EXPECT_EQ(events.back(), "leave");
  std::sort(events.begin(), events.end());
  Events expected{"enter " + dir.Path(),
                  "enter .hiddendir",
                  "enter sub",
                  "file .hidden",
                  "file broken-link",
                  "file fifo",
                  "file link-to-file",
                  "file plain.txt",
                  "file readonly.txt",
                  "leave",
                  "leave",
                  "leave",
                  "met .hiddendir",
                  "met sub"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(events, expected);
}

TEST(WalkTree, EntersEachSubdirectoryAtOnceAndWholly) {
  TempDir dir;
  for (const char* name : {"a1", "a2", "a3", "a4"}) dir.WriteFile(name);
  for (const char* name : {"s1", "s2", "s3"}) dir.WriteFile(std::string("sub/") + name);
  Events events = Walked(dir.Path() + "/");
  const auto met = std::find(events.begin(), events.end(), "met sub");
  ASSERT_LE(met + 6, events.end());
  std::sort(met + 2, met + 5);
  EXPECT_EQ(Events(met + 1, met + 6), (Events{"enter sub", "file s1", "file s2", "file s3", "leave"}));
}

TEST(WalkTree, RootThatCannotBeListedHandsOverNothingAndSaysWhy) {
  TempDir dir;
  struct {
    std::string root;
    int error;
  } specs[] = {{dir / "missing", ENOENT}, {dir.WriteFile("file.txt"), ENOTDIR}, {"", ENOENT}};
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.root);
    RecordingVisitor visitor;
    EXPECT_EQ(WalkTree(spec.root, visitor), spec.error);
    EXPECT_TRUE(visitor.events.empty());
  }
  RecordingVisitor visitor;
  EXPECT_EQ(WalkTree(dir.Path(), visitor), 0);
}

TEST(WalkTree, NamesPassedOverAreNeitherHandedOverNorEntered) {
  TempDir dir;
  dir.WriteFile("aus/drin.txt");
  dir.WriteFile("aus.txt");
  dir.WriteFile("bleibt/aus");
  WalkOptions options;
  options.passOver = [](std::string_view name) { return name.starts_with("aus"); };
  Events events = Walked(dir.Path(), options);
  std::sort(events.begin(), events.end());
  EXPECT_EQ(events, (Events{"enter " + dir.Path(), "enter bleibt", "leave", "leave", "met bleibt"}));
}

// A directory that answers late keeps the visitor waiting; meanwhile the
// walk calls back on the visitor's thread, and hands over what it would
// have handed over at once.
TEST(WalkTree, VisitorsThreadIsCalledWhileASlowDirectoryIsRead) {
  TempDir dir;
  dir.WriteFile("a/langsam/x.txt");
  dir.WriteFile("b.txt");
  const std::thread::id visitorThread = std::this_thread::get_id();
  std::atomic<bool> slowDirectoryRead = false;
  int callsWhileWaiting = 0;
  WalkOptions options;
  options.waitingInterval = std::chrono::milliseconds(5);
  options.passOver = [&](std::string_view name) {  // asked while the reading side lists "langsam"
    if (name == "x.txt") {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      slowDirectoryRead = true;
    }
    return false;
  };
  options.whileWaiting = [&] {
    EXPECT_EQ(std::this_thread::get_id(), visitorThread);
    if (!slowDirectoryRead) ++callsWhileWaiting;
  };
  EXPECT_EQ(Walked(dir.Path(), options), Walked(dir.Path()));
  EXPECT_GE(callsWhileWaiting, 2);
}

// A caller that gives up while a directory read hangs (whileWaiting
// raises) gets its exception at once: the walk does not wait for the read,
// which ends on its own later, and the same walker then walks the tree
// whole for a caller that no longer gives up (and may well wait a little
// for the reads meanwhile), with threads listing ahead or without.
TEST(TreeWalker, GivingUpWhileAReadHangsWaitsForNothing) {
  TempDir dir;
  dir.WriteFile("a/haengt/x.txt");
  dir.WriteFile("b/y.txt");
  for (const size_t readers : kReadersAhead) {
    SCOPED_TRACE(std::to_string(readers) + " listing ahead");
    std::mutex gateLock;
    std::condition_variable gateOpened;
    bool gateOpen = false;
    auto readEnded = std::make_shared<std::atomic<bool>>(false);
    WalkOptions options = WithBudget(64, true, readers);
    options.waitingInterval = std::chrono::milliseconds(5);
    options.passOver = [&, readEnded](std::string_view name) {  // asked while "haengt" is listed
      if (name == "x.txt") {
        std::unique_lock lock(gateLock);
        gateOpened.wait(lock, [&] { return gateOpen; });
        *readEnded = true;
      }
      return false;
    };
    std::atomic<bool> givingUp = true;
    options.whileWaiting = [&givingUp] {
      if (givingUp) throw std::runtime_error("stop");
    };
    const auto openGate = [&] {
      {
        const std::lock_guard lock(gateLock);
        gateOpen = true;
      }
      gateOpened.notify_all();
    };
    // Should the walk wait for the read after all, the gate opens late and
    // the read is seen to have ended, rather than the test hanging.
    std::jthread latest([&](std::stop_token stop) {
      for (int tenths = 0; tenths < 300 && !stop.stop_requested(); ++tenths) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      openGate();
    });
    TreeWalker walker(options);
    RecordingVisitor visitor;
    EXPECT_THROW(walker.Walk(dir.Path(), visitor), std::runtime_error);
    EXPECT_FALSE(*readEnded) << "the walk waited for the hung read";
    latest.request_stop();
    latest.join();
    givingUp = false;
    RecordingVisitor again;
    EXPECT_EQ(walker.Walk(dir.Path(), again), 0);
    EXPECT_EQ(again.events, Walked(dir.Path()));
    for (int tenths = 0; tenths < 100 && !*readEnded; ++tenths)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(*readEnded) << "the hung read never ended";
  }
}

// Walks root as user 65534, to whom the folder "zu" is closed; exit 0 when
// the walk names it as not listed and goes on.
void WalkAsUnprivilegedUser(const std::string& root) {
  if (setgid(testing::kNobody) != 0 || setuid(testing::kNobody) != 0) _exit(2);
  for (const size_t readers : kReadersAhead) {
    const Events events = Walked(root, WithBudget(64, true, readers));
    const bool right = CountOf(events, "met zu") == 1 && CountOf(events, "not listed zu: Permission denied") == 1 &&
                       CountOf(events, "enter zu") == 0 && CountOf(events, "file offen.txt") == 1;
    if (!right) _exit(1);
  }
  _exit(0);
}

TEST(WalkTree, SubdirectoryThatCannotBeListedIsNamed) {
  if (!testing::RunningAsRoot()) GTEST_SKIP() << "needs root to switch to an unprivileged user";
  TempDir dir;
  dir.WriteFile("zu/drin.txt");
  dir.WriteFile("offen.txt");
  chmod((dir / "zu").c_str(), 0);
  EXPECT_EXIT(WalkAsUnprivilegedUser(dir.Path()), ::testing::ExitedWithCode(0), "");
}

// In a mount namespace of its own, mounts a file system below root and
// walks root with and without oneFileSystem. Exit 0 when only the walk
// without it found the file there, 77 when nothing can be mounted here.
void WalkAcrossAMount(const std::string& root) {
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("none", (root + "/anderes").c_str(), "tmpfs", 0, nullptr) != 0) {
    _exit(77);
  }
  std::fclose(std::fopen((root + "/anderes/dort.txt").c_str(), "w"));
  for (const size_t readers : kReadersAhead) {
    RecordingVisitor across, within;
    WalkOptions oneFileSystem = WithBudget(64, true, readers);
    oneFileSystem.oneFileSystem = true;
    WalkTree(root, across, WithBudget(64, true, readers));
    WalkTree(root, within, oneFileSystem);
    const bool right = CountOf(across.events, "file dort.txt") == 1 && CountOf(within.events, "file dort.txt") == 0 &&
                       CountOf(within.events, "met anderes") == 1 && CountOf(within.events, "file hier.txt") == 1;
    if (!right) _exit(1);
  }
  _exit(0);
}

TEST(WalkTree, OneFileSystemEntersNoDirectoryOnAnother) {
  TempDir dir;
  dir.WriteFile("hier.txt");
  dir.MakeDir("anderes");
  const pid_t child = fork();
  if (child == 0) WalkAcrossAMount(dir.Path());
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot mount a file system here";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A comb 40 levels deep, whose every level holds files, a leaf directory
// and the next level, so directories that gave up their descriptor must be
// opened again to enter what follows in them; and a wide tree of 600
// directories three levels deep.
TEST(WalkTree, SameWalkWhateverTheDescriptorBudgetAndReaders) {
  TempDir dir;
  std::string level = "kette/";
  for (int i = 0; i < 40; ++i) {
    dir.WriteFile(level + "erste.txt");
    dir.WriteFile(level + "blatt" + std::to_string(i) + "/innen.txt");
    dir.MakeDir(level + "tiefer");
    dir.WriteFile(level + "letzte.txt");
    level += "tiefer/";
  }
  for (int i = 0; i < 30; ++i) {
    for (int k = 0; k < 20; ++k) {
      const std::string sub = "breit/d" + std::to_string(i) + "/e" + std::to_string(k);
      dir.WriteFile(sub + "/datei.txt");
      if (k % 3 == 0) dir.MakeDir(sub + "/leer");
    }
  }
  const Events reference = Walked(dir.Path(), WithBudget(1000, false));
  EXPECT_EQ(CountOf(reference, "file innen.txt"), 40u);
  EXPECT_EQ(CountOf(reference, "file letzte.txt"), 40u);
  EXPECT_EQ(CountOf(reference, "file datei.txt"), 600u);
  for (const size_t budget : {2, 3, 7, 12, 64}) {
    for (const bool readAhead : {false, true}) {
      for (const size_t readers : kReadersAhead) {
        SCOPED_TRACE(Described(budget, readAhead, readers));
        EXPECT_EQ(Walked(dir.Path(), WithBudget(budget, readAhead, readers)), reference);
      }
    }
  }
}

// A source under which every directory of the trees below takes 300 µs to
// open.
std::shared_ptr<testing::ScriptedListings> SlowToOpen() {
  std::map<std::string, testing::DirectoryScript> scripts;
  const testing::DirectoryScript slow{.openTakes = std::chrono::microseconds(300)};
  for (const char* name : {"tief", "tiefer", "blatt0", "blatt1", "blatt2", "breit", "f0", "f1"}) scripts[name] = slow;
  for (int i = 0; i < 40; ++i) scripts["d" + std::to_string(i)] = slow;
  for (int k = 0; k < 10; ++k) scripts["e" + std::to_string(k)] = slow;
  return std::make_shared<testing::ScriptedListings>(std::move(scripts));
}

// The threads listing ahead share the listings of a deep comb and of a wide
// tree: neither does one of them list them all nor does the walk read most
// itself. Directories kept open while their subdirectories wait fill the
// smaller budget at once and the default one soon, as several threads go
// ahead into neighbouring directories, and the comb is deeper than either.
// Every directory takes a while to open, as on a network, so that the
// threads' share depends on the descriptors they get, not on how the
// machine's processors happen to be shared out meanwhile.
TEST(TreeWalker, ReadersShareTheListingsOfADeepAndAWideTree) {
  constexpr size_t kReaders = 8;
  TempDir dir;
  std::string level = "tief/";
  for (int i = 0; i < 50; ++i) {
    for (int k = 0; k < 3; ++k) dir.WriteFile(level + "blatt" + std::to_string(k) + "/innen.txt");
    level += "tiefer/";
  }
  for (int i = 0; i < 40; ++i) {
    for (int k = 0; k < 10; ++k) {
      for (int m = 0; m < 2; ++m) {
        dir.WriteFile("breit/d" + std::to_string(i) + "/e" + std::to_string(k) + "/f" + std::to_string(m) + "/x.txt");
      }
    }
  }
  struct Tree {
    const char* name;
    uint64_t directories;
  };
  for (const Tree& tree : {Tree{"tief", 1 + 50 * 4}, Tree{"breit", 1 + 40 + 400 + 800}}) {
    for (const size_t budget : {24, 64}) {
      SCOPED_TRACE(std::string(tree.name) + ", " + Described(budget, true, kReaders));
      WalkOptions options = WithBudget(budget, true, kReaders);
      options.source = SlowToOpen();
      TreeWalker walker(options);
      RecordingVisitor visitor;
      ASSERT_EQ(walker.Walk(dir / tree.name, visitor), 0);
      const std::vector<uint64_t> listings = walker.Statistics().listingsByReader;
      ASSERT_EQ(listings.size(), kReaders);
      const uint64_t listed = std::accumulate(listings.begin(), listings.end(), uint64_t{0});
      EXPECT_GE(2 * listed, tree.directories) << "the walk read most directories itself";
      EXPECT_LT(*std::max_element(listings.begin(), listings.end()), listed) << "one thread listed every directory";
    }
  }
}

// passOver raising on a thread that lists ahead raises from the walk, as it
// does when the walk lists the directory itself.
TEST(WalkTree, PassOverThatRaisesEndsTheWalkWithItsError) {
  TempDir dir;
  for (int i = 0; i < 10; ++i) dir.WriteFile("d" + std::to_string(i) + "/harmlos.txt");
  dir.WriteFile("d7/gift.txt");
  for (const size_t readers : kReadersAhead) {
    SCOPED_TRACE(readers);
    WalkOptions options = WithBudget(64, true, readers);
    options.passOver = [](std::string_view name) {
      if (name == "gift.txt") throw std::runtime_error("gift");
      return false;
    };
    RecordingVisitor visitor;
    EXPECT_THROW(WalkTree(dir.Path(), visitor, options), std::runtime_error);
  }
}

// A directory that had to give up its descriptor is swapped while the walk
// is deeper down: for a link or another directory in its place, what
// remains of it is not entered, and nothing outside the tree is reached.
TEST(WalkTree, DirectoryOpenedAgainIsNeverAnotherOne) {
  for (const bool swapForLink : {true, false}) {
    SCOPED_TRACE(swapForLink ? "swapped for a link" : "swapped for another directory");
    TempDir dir;
    for (const char* sub :
         {"root/a/b/tief/d1.txt", "root/a/y/tief/d2.txt", "fremd/b/geheim.txt", "fremd/y/geheim.txt"}) {
      dir.WriteFile(sub);
    }
    RecordingVisitor visitor;
    bool swapped = false;
    WalkOptions options = WithBudget(2);
    options.passOver = [&](std::string_view name) {  // asked while the reading side lists "tief"
      if (swapped || !name.starts_with("d")) return false;
      swapped = true;
      std::rename((dir / "root/a").c_str(), (dir / "root/a-alt").c_str());
      if (swapForLink) {
        dir.MakeSymlink(dir / "fremd", "root/a");
      } else {
        std::rename((dir / "fremd").c_str(), (dir / "root/a").c_str());
      }
      return false;
    };
    WalkTree(dir / "root", visitor, options);
    EXPECT_TRUE(swapped);
    EXPECT_EQ(CountOf(visitor.events, "file geheim.txt"), 0u);
    EXPECT_EQ(CountOf(visitor.events, "file d1.txt") + CountOf(visitor.events, "file d2.txt"), 1u);
  }
}

// Walks root with at most `descriptors` descriptors for the whole process
// and exits with 0 when `files` files named "datei" were handed over.
void WalkWithFewDescriptors(const std::string& root, rlim_t descriptors, size_t files, size_t readersAhead) {
  const rlimit few{descriptors, descriptors};
  setrlimit(RLIMIT_NOFILE, &few);
  const Events events = Walked(root, WithBudget(64, true, readersAhead));
  std::fprintf(stderr, "%zu files\n", CountOf(events, "file datei"));
  _exit(CountOf(events, "file datei") == files ? 0 : 1);
}

TEST(WalkTree, ShortageOfDescriptorsLosesNothing) {
  TempDir dir;
  testing::MakeDirectoryChain(dir.Path(), 300, "d", "datei", FilesAt::kEveryLevel);
  for (const size_t readers : kReadersAhead) {
    SCOPED_TRACE(readers);
    EXPECT_EXIT(WalkWithFewDescriptors(dir.Path(), 24, 301, readers), ::testing::ExitedWithCode(0), "301 files");
  }
}

// Throws from the visitor at the given file handed over.
class ThrowingVisitor : public RecordingVisitor {
 public:
  explicit ThrowingVisitor(size_t throwAtFile) : throwAtFile_(throwAtFile) {}
  void FileMet(std::string_view name) override {
    if (++files_ == throwAtFile_) throw std::runtime_error("visitor gave up");
    RecordingVisitor::FileMet(name);
  }

 private:
  size_t throwAtFile_;
  size_t files_ = 0;
};

// A visitor that throws ends the walk with its exception while the reading
// side is ahead, waiting with directories open for the visitor to catch up
// (the tree has more directories than the reading side reads ahead); the
// reading side lets go of every directory, and the same walker then walks
// the tree whole.
TEST(TreeWalker, VisitorThatThrowsEndsTheWalkAndTheWalkerWalksAgain) {
  TempDir dir;
  for (int i = 0; i < 40; ++i) {
    for (int k = 0; k < 40; ++k) dir.WriteFile("d" + std::to_string(i) + "/e" + std::to_string(k) + "/datei.txt");
  }
  for (const auto& [readAhead, readers] : {std::pair{false, 0}, {true, 0}, {true, 3}, {false, 3}}) {
    SCOPED_TRACE(Described(8, readAhead, readers));
    const Events reference = Walked(dir.Path(), WithBudget(8, readAhead, readers));
    const size_t descriptorsBefore = OpenDescriptors();
    TreeWalker walker(WithBudget(8, readAhead, readers));
    for (const size_t throwAt : {1, 2, 700, 1600}) {
      SCOPED_TRACE("thrown at file " + std::to_string(throwAt));
      ThrowingVisitor thrower(throwAt);
      EXPECT_THROW(walker.Walk(dir.Path(), thrower), std::runtime_error);
      EXPECT_EQ(OpenDescriptors(), descriptorsBefore);
      RecordingVisitor visitor;
      EXPECT_EQ(walker.Walk(dir.Path(), visitor), 0);
      EXPECT_EQ(visitor.events, reference);
    }
  }
}

// Walks root with no descriptor to spare beyond root's own, and exits with
// 0 when the walk raised "Too many open files" and handed over no more than
// root and its first subdirectory's name.
void WalkWithOneDescriptor(const std::string& root, bool readAhead, size_t readersAhead) {
  const int lowestFree = dup(0);
  close(lowestFree);
  const rlimit one{static_cast<rlim_t>(lowestFree) + 1, static_cast<rlim_t>(lowestFree) + 1};
  setrlimit(RLIMIT_NOFILE, &one);
  RecordingVisitor visitor;
  try {
    WalkTree(root, visitor, WithBudget(64, readAhead, readersAhead));
  } catch (const EInOutError& error) {
    std::fprintf(stderr, "%d %s, after %zu events\n", error.ErrorCode(), error.what(), visitor.events.size());
    _exit(0);
  }
  _exit(1);
}

TEST(TreeWalker, NoDescriptorForASubdirectoryIsAnErrorNotAnEmptyTree) {
  TempDir dir;
  dir.WriteFile("sub/datei.txt");
  for (const auto& [readAhead, readers] : {std::pair{false, 0}, {true, 0}, {true, 3}}) {
    SCOPED_TRACE(Described(64, readAhead, readers));
    EXPECT_EXIT(WalkWithOneDescriptor(dir.Path(), readAhead, readers), ::testing::ExitedWithCode(0),
                "4 Too many open files, after 2 events");
  }
}

}  // namespace
}  // namespace zwirnel
