#include "compare/content_classes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/exceptions.h"
#include "support/descriptors_taken.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"
#include "support/without_threads.h"

namespace zwirnel {
namespace {

using testing::RunCommand;
using testing::TempDir;
using Classes = std::vector<std::optional<uint32_t>>;

// Bytes that differ from block to block, so that equal edges say nothing
// of the middle.
std::string Content(size_t size, char salt = 'a') {
  std::string bytes(size, '\0');
  for (size_t at = 0; at < size; ++at) bytes[at] = static_cast<char>(salt + at * 7 % 23);
  return bytes;
}

std::string WithByteChanged(std::string bytes, size_t at) {
  bytes[at] = static_cast<char>(bytes[at] ^ 1);
  return bytes;
}

TEST(ContentClasses, NumbersEqualContentsByFirstAppearance) {
  constexpr size_t kLarge = 200000;  // many blocks, beyond the first and last
  const std::string large = Content(kLarge);
  const struct {
    const char* name;
    std::vector<std::string> contents;
    Classes classes;
  } specs[] = {
      {"all the same", {"gleich\n", "gleich\n", "gleich\n"}, {0, 0, 0}},
      {"one differs", {"eins", "zwei", "eins"}, {0, 1, 0}},
      {"sizes differ", {"kurz", "etwas l\u00E4nger"}, {0, 1}},
      {"same size, other bytes", {"abcd", "abce", "abcd"}, {0, 1, 0}},
      {"empty files", {"", "", "x"}, {0, 0, 1}},
      {"large, equal", {large, large}, {0, 0}},
      {"large, last byte differs", {large, WithByteChanged(large, kLarge - 1), large}, {0, 1, 0}},
      {"large, first byte differs", {WithByteChanged(large, 0), large}, {0, 1}},
      {"large, a middle byte differs", {large, WithByteChanged(large, kLarge / 2)}, {0, 1}},
      {"read by several threads, last byte differs",
       {Content(3 << 20), WithByteChanged(Content(3 << 20), (3 << 20) - 1), Content(3 << 20), Content(3 << 20)},
       {0, 1, 0, 0}},
      {"two blocks, last byte differs", {Content(8192), WithByteChanged(Content(8192), 8191)}, {0, 1}},
      {"just over two blocks, a middle byte differs",
       {Content(8200), WithByteChanged(Content(8200), 4100), Content(8200)},
       {0, 1, 0}},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    TempDir dir;
    std::vector<std::string> paths;
    for (size_t member = 0; member < spec.contents.size(); ++member) {
      paths.push_back(dir.WriteFile(std::to_string(member) + "/x.txt", spec.contents[member]));
    }
    EXPECT_EQ(ContentClasses(paths), spec.classes);
  }
}

// What is not a regular file that can be read has no content class: a
// FIFO (never opened, so nothing waits for a writer), a directory, a broken
// link, a file gone. A link to a file has the file's content.
TEST(ContentClasses, WhatCannotBeReadHasNone) {
  TempDir dir;
  const std::string file = dir.WriteFile("a/x.txt", "inhalt");
  const std::string same = dir.WriteFile("b/x.txt", "inhalt");
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink(file, dir / "link");
  std::filesystem::create_symlink(dir / "nirgends", dir / "broken");
  EXPECT_EQ(ContentClasses({file, fifo, dir / "a", dir / "broken", dir / "weg", dir / "link", same}),
            (Classes{0, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0, 0}));
}

// A FIFO is never opened, not even without blocking: opening it would
// tell a writer waiting on it that a reader came.
TEST(ContentClasses, AFifoIsNeverOpened) {
  TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, fifo.c_str(), IN_OPEN), 0);
  EXPECT_EQ(ContentClasses({fifo, dir.WriteFile("x", "")}), (Classes{std::nullopt, 0}));
  char events[256];
  EXPECT_LT(read(watch, events, sizeof events), 0) << "the FIFO was opened";
  close(watch);
}

// A file changed while it is read is not taken for equal to anything. The
// change is made between the reads, each time the comparison asks whether
// to stop (before each file and each read), so that it happens while the
// file is read however the threads are scheduled; it sets a new time of
// last change each time, a second apart, so that a clock that ticks
// coarsely cannot hide it.
TEST(ContentClasses, AFileChangedWhileReadCannotBeRead) {
  TempDir dir;
  const std::string content = Content(1 << 24);
  const std::string steady = dir.WriteFile("a/x", content);
  const std::string changing = dir.WriteFile("b/x", content);
  const int fd = open(changing.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  std::atomic<time_t> second = 1;
  const Classes classes = ContentClasses({steady, changing, dir.WriteFile("c/x", content)}, [&] {
    const timespec times[2] = {{0, UTIME_OMIT}, {second++, 0}};
    EXPECT_EQ(futimens(fd, times), 0);
    return false;
  });
  close(fd);
  EXPECT_EQ(classes, (Classes{0, std::nullopt, 0}));
}

// A comparison asked to stop reads no more: what it has not compared by
// then has no class, an empty file and one of its own size included.
TEST(ContentClasses, AStoppedComparisonReadsNoMore) {
  TempDir dir;
  const std::vector<std::string> paths{dir.WriteFile("a/x", "gleich"), dir.WriteFile("b/x", "gleich"),
                                       dir.WriteFile("c/x", ""), dir.WriteFile("d/x", Content(20000))};
  EXPECT_EQ(ContentClasses(paths, [] { return true; }),
            (Classes{std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
}

// The size a file reports is a hint: files of /proc report none and hold
// bytes, files of /sys report 4096 and hold fewer. What they give until
// their end decides, also against ordinary files of the same bytes.
TEST(ContentClasses, FilesThatMisreportTheirSizeAreComparedByWhatTheyHold) {
  TempDir dir;
  const struct {
    const char* name;
    std::vector<std::string> paths;
    Classes classes;
  } specs[] = {
      {"two /proc files of size 0, other bytes", {"/proc/version", "/proc/self/cmdline"}, {0, 1}},
      {"the same /proc file twice", {"/proc/version", "/proc/version"}, {0, 0}},
      {"a /proc file and a copy of its bytes",
       {"/proc/version", dir.WriteFile("copy/version", testing::ReadFileBytes("/proc/version")),
        dir.WriteFile("e", "")},
       {0, 0, 1}},
      {"an empty file and a /proc file", {dir.WriteFile("empty", ""), "/proc/version"}, {0, 1}},
      {"a /sys file that holds fewer bytes than it reports, and a copy",
       {"/sys/kernel/mm/transparent_hugepage/enabled",
        dir.WriteFile("copy/enabled", testing::ReadFileBytes("/sys/kernel/mm/transparent_hugepage/enabled")),
        "/sys/kernel/mm/transparent_hugepage/enabled"},
       {0, 0, 0}},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    if (access(spec.paths.front().c_str(), R_OK) != 0) {
      std::printf("skipped: %s cannot be read here\n", spec.paths.front().c_str());
      continue;
    }
    EXPECT_EQ(ContentClasses(spec.paths), spec.classes);
  }
}

// A file that reports no size and gives more than a comparison takes (a view
// of a process's memory) gets no number.
TEST(ContentClasses, AnUnsizedFileThatNeverEndsHasNone) {
  TempDir dir;
  const std::string sizeless = "/proc/self/pagemap";
  EXPECT_EQ(ContentClasses({sizeless, dir.WriteFile("x", "")}), (Classes{std::nullopt, 0}));
}

// With few file descriptors the comparison reads with fewer threads, down
// to one; only when not even one descriptor is free does it give up, saying
// so rather than calling readable files unreadable.
TEST(ContentClasses, FewDescriptorsMeanFewerReadersAndNoneAFailure) {
  TempDir dir;
  const std::string large = Content(3 << 20);
  const std::vector<std::string> paths{dir.WriteFile("a/x", large), dir.WriteFile("b/x", large),
                                       dir.WriteFile("c/x", WithByteChanged(large, 5)), dir.WriteFile("d/x", large),
                                       dir.WriteFile("e/x", "allein")};
  Classes oneFree;
  {
    testing::DescriptorsTaken taken;
    taken.LeaveOneFree();
    EXPECT_NO_THROW(oneFree = ContentClasses(paths));
    taken.TakeItAgain();
    EXPECT_THROW(ContentClasses(paths), ResourcesExhausted);
  }
  EXPECT_EQ(oneFree, (Classes{0, 0, 1, 0, 2}));
}

// The classes agree with cmp(1) on a tree of groups made at random: files
// equal, differing in one byte anywhere, or of another size.
TEST(ContentClasses, AgreesWithCmp) {
  if (RunCommand({"cmp", "--version"}).exitCode != 0) GTEST_SKIP() << "needs cmp";
  std::mt19937 random(20261217);
  for (int group = 0; group < 12; ++group) {
    SCOPED_TRACE(group);
    TempDir dir;
    const std::string base = Content(std::uniform_int_distribution<size_t>(0, 20000)(random), 'a' + group % 5);
    std::vector<std::string> paths;
    for (int member = 0; member < 5; ++member) {
      std::string bytes = base;
      const int kind = std::uniform_int_distribution<int>(0, 2)(random);
      if (kind == 1 && !bytes.empty()) bytes = WithByteChanged(bytes, random() % bytes.size());
      if (kind == 2) bytes += 'z';
      paths.push_back(dir.WriteFile(std::to_string(member) + "/x", bytes));
    }
    const Classes classes = ContentClasses(paths);
    for (size_t one = 0; one < paths.size(); ++one) {
      for (size_t other = one + 1; other < paths.size(); ++other) {
        const bool same = RunCommand({"cmp", "-s", paths[one], paths[other]}).exitCode == 0;
        EXPECT_EQ(classes[one] == classes[other], same) << one << " and " << other;
      }
    }
  }
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Where the system gives no thread, large files are compared all the same,
// on the caller's thread.
TEST(ContentClasses, WithoutAThreadLargeFilesAreComparedAllTheSame) {
  TempDir dir;
  const std::string large = Content(3 << 20);
  const std::vector<std::string> paths{dir.WriteFile("a/x", large), dir.WriteFile("b/x", WithByteChanged(large, 7)),
                                       dir.WriteFile("c/x", large), dir.WriteFile("d/x", large)};
  const int status = testing::ExitStatusWithoutThreads([&] {
    return ContentClasses(paths) == Classes{0, 1, 0, 0} ? 0 : 1;
  });
  if (status == 77) GTEST_SKIP() << "threads kept starting within the limit";
  EXPECT_EQ(status, 0);
}
#endif

}  // namespace
}  // namespace zwirnel
