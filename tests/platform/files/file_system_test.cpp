/*
 * Checks file lookups against real entries in a temporary folder, and path splitting against fixed
 * strings.
 */
#include "platform/files/file_system.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace zwirnel {
namespace {

using testing::TempDir;

TEST(FileExists, TrueOnlyForSomethingThatIsNotADirectory) {
  TempDir dir;
  EXPECT_TRUE(FileExists(dir.WriteFile("file.txt", "x")));
  EXPECT_TRUE(FileExists(dir.MakeSymlink("file.txt", "link-to-file")));
  EXPECT_FALSE(FileExists(dir.MakeDir("sub")));
  EXPECT_FALSE(FileExists(dir / "missing"));
  // The target decides, not the link: this link exists but leads nowhere, so the answer is false.
  EXPECT_FALSE(FileExists(dir.MakeSymlink("missing", "broken-link")));
}

TEST(ExecutablePath, NamesThisTestProgram) {
  const std::string path = ExecutablePath();
  EXPECT_EQ(path.front(), '/');
  EXPECT_TRUE(FileExists(path));
  // Ties the test to its binary's name: building it under another name fails here.
  EXPECT_EQ(path.substr(path.rfind('/') + 1), "files_test");
}

TEST(ExtractFilePath, KeepsEverythingUpToTheLastSlash) {
  EXPECT_EQ(ExtractFilePath("/opt/zw/Finder.exe"), "/opt/zw/");
  EXPECT_EQ(ExtractFilePath("/zwirnel"), "/");
  EXPECT_EQ(ExtractFilePath("zwirnel"), "");
}

}  // namespace
}  // namespace zwirnel
