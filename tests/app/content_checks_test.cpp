#include "app/content_checks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTest>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#include "support/descriptors_taken.h"
#include "support/temp_dir.h"
#include "support/without_threads.h"

namespace zwirnel {
namespace {

TEST(ContentClassesText, SetsOfEqualFilesThenFilesAloneThenUnreadableOnes) {
  const std::optional<uint32_t> none;
  const struct {
    const char* name;
    ContentClassList classes;
    const char* text;
  } specs[] = {
      {"all equal", {0, 0, 0}, "Gleicher Inhalt: 0, 1, 2"},
      {"all different", {0, 1, 2}, "Eigener Inhalt: 0, 1, 2"},
      {"two sets and one alone", {0, 1, 0, 2, 1}, "Gleicher Inhalt: 0, 2\nGleicher Inhalt: 1, 4\nEigener Inhalt: 3"},
      {"unreadable", {none, 0, 0, none}, "Gleicher Inhalt: 1, 2\nNicht lesbar: 0, 3"},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    EXPECT_EQ(ContentClassesText(spec.classes), spec.text);
  }
}

TEST(ContentChecks, AGroupIsNotCheckedTwiceAtOnce) {
  testing::TempDir dir;
  const std::vector<std::string> paths{dir.WriteFile("a/x", "1"), dir.WriteFile("b/x", "1")};
  std::vector<std::pair<int, ContentClassList>> done;
  ContentChecks checks([&](int firstLine, const ContentClassList& classes, const std::string&) {
    done.emplace_back(firstLine, classes);
  });
  EXPECT_TRUE(checks.Start(7, paths));
  EXPECT_FALSE(checks.Start(7, paths));
  EXPECT_TRUE(checks.Running(7));
  EXPECT_TRUE(checks.Start(9, {paths.front()}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return done.size() == 2; }));
  std::sort(done.begin(), done.end());
  EXPECT_EQ(done, (std::vector<std::pair<int, ContentClassList>>{{7, {0, 0}}, {9, {0}}}));
  EXPECT_FALSE(checks.Running(7));
}

// The bytes this process has read so far, by any thread; nothing where the
// system does not count them.
std::optional<uint64_t> BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  for (std::string field; io >> field;) {
    uint64_t value = 0;
    io >> value;
    if (field == "rchar:") return value;
  }
  return std::nullopt;
}

// Checks still running when the window goes are stopped, not waited for
// until they have read their files whole, and say nothing.
TEST(ContentChecks, ChecksStillRunningAreStoppedAndSayNothing) {
  const std::optional<uint64_t> before = BytesReadSoFar();
  if (!before) GTEST_SKIP() << "the system does not count the bytes a process reads";
  testing::TempDir dir;
  std::vector<std::string> paths;
  for (const char* member : {"a/x", "b/x"}) {
    paths.push_back(dir.WriteFile(member));
    ASSERT_EQ(truncate(paths.back().c_str(), off_t{1} << 33), 0);  // 8 GiB, sparse: long to read
  }
  int done = 0;
  {
    ContentChecks checks([&](int, const ContentClassList&, const std::string&) { ++done; });
    checks.Start(0, paths);
  }
  EXPECT_LT(*BytesReadSoFar() - *before, uint64_t{1} << 33);
  QCoreApplication::processEvents();
  EXPECT_EQ(done, 0);
}

// A check that finds no file descriptor free says so instead of calling the
// files unreadable, and the program goes on.
TEST(ContentChecks, ACheckWithoutADescriptorSaysWhy) {
  testing::TempDir dir;
  const std::vector<std::string> paths{dir.WriteFile("a/x", "1"), dir.WriteFile("b/x", "1")};
  std::vector<std::string> failures;
  ContentChecks checks([&](int, const ContentClassList& classes, const std::string& failure) {
    EXPECT_TRUE(classes.empty());
    failures.push_back(failure);
  });
  {
    const testing::DescriptorsTaken taken;
    checks.Start(3, paths);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !failures.empty(); }));
  }
  EXPECT_EQ(failures, std::vector<std::string>{"Kein Dateideskriptor frei zum Vergleichen des Inhalts"});
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Where the system gives no thread, the check runs on the caller's thread
// and still says what it found.
TEST(ContentChecks, WithoutAThreadTheCheckRunsAllTheSame) {
  testing::TempDir dir;
  const std::vector<std::string> paths{dir.WriteFile("a/x", "1"), dir.WriteFile("b/x", "2"), dir.WriteFile("c/x", "1")};
  const int status = testing::ExitStatusWithoutThreads([&] {
    ContentClassList found;
    ContentChecks checks([&](int, const ContentClassList& classes, const std::string&) { found = classes; });
    checks.Start(0, paths);
    QCoreApplication::processEvents();
    return found == ContentClassList{0, 1, 0} ? 0 : 1;
  });
  if (status == 77) GTEST_SKIP() << "threads kept starting within the limit";
  EXPECT_EQ(status, 0);
}
#endif

}  // namespace
}  // namespace zwirnel
