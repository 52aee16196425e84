#include "platform/files/facts_lookup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/without_threads.h"

namespace zwirnel {
namespace {

using testing::TempDir;

// Files of known sizes, some missing and a dangling link among them.
std::vector<std::string> Paths(const TempDir& tree) {
  std::vector<std::string> paths;
  for (int file = 0; file < 300; ++file) {
    const std::string name = "d" + std::to_string(file % 7) + "/f" + std::to_string(file);
    if (file % 5 == 0) {
      paths.push_back(tree / (name + ".fehlt"));
      continue;
    }
    tree.WriteFile(name, std::string(static_cast<size_t>(file), 'x'));
    paths.push_back(tree / name);
  }
  EXPECT_EQ(symlink((tree / "nirgends").c_str(), (tree / "lose").c_str()), 0);
  paths.push_back(tree / "lose");
  return paths;
}

void ExpectFactsOfEach(const std::vector<std::string>& paths, const std::vector<std::optional<FileFacts>>& facts) {
  ASSERT_EQ(facts.size(), paths.size());
  for (size_t path = 0; path < paths.size(); ++path) {
    SCOPED_TRACE(paths[path]);
    const std::optional<FileFacts> expected = FactsOf(paths[path]);
    ASSERT_EQ(facts[path].has_value(), expected.has_value());
    if (!expected) continue;
    EXPECT_EQ(facts[path]->size, expected->size);
    EXPECT_EQ(facts[path]->modified.tv_sec, expected->modified.tv_sec);
    EXPECT_EQ(facts[path]->modified.tv_nsec, expected->modified.tv_nsec);
  }
}

// Looks quick or slow, on one thread or many, the facts are FactsOf's of
// each path, in the paths' order, batch after batch.
TEST(FactsLookup, GivesEachPathsFactsInOrder) {
  TempDir tree;
  const std::vector<std::string> paths = Paths(tree);
  for (const auto slowLook : {std::chrono::nanoseconds(0), std::chrono::nanoseconds(std::chrono::hours(1))}) {
    SCOPED_TRACE(slowLook.count() == 0 ? "every look slow" : "every look quick");
    FactsLookup lookup(4, slowLook);
    for (int batch = 0; batch < 3; ++batch) ExpectFactsOfEach(paths, lookup.Of(paths));
    EXPECT_TRUE(lookup.Of({}).empty());
    ExpectFactsOfEach({paths[1]}, lookup.Of({paths[1]}));
  }
}

// Without a thread to help, the caller looks at them all.
TEST(FactsLookup, LooksAloneWhereTheSystemGivesNoThread) {
  TempDir tree;
  const std::vector<std::string> paths = Paths(tree);
  const int status = testing::ExitStatusWithoutThreads([&] {
    FactsLookup lookup(8, std::chrono::nanoseconds(0));
    ExpectFactsOfEach(paths, lookup.Of(paths));
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  if (status == 77) GTEST_SKIP() << "threads kept starting";
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace zwirnel
