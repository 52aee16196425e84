/*
 * Checks that LoadSourceList gives an empty list for a missing file or a directory, and otherwise
 * the lines unchanged.
 */
#include "settings/source_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/files/exceptions.h"
#include "support/temp_dir.h"

namespace zwirnel {
namespace {

using testing::TempDir;

TEST(LoadSourceList, MissingFileOrDirectoryGivesNoEntries) {
  TempDir dir;
  EXPECT_TRUE(LoadSourceList(dir / "missing.SRC").empty());
  EXPECT_TRUE(LoadSourceList(dir.MakeDir("dir.SRC")).empty());
}

TEST(LoadSourceList, EntriesExactlyAsRead) {
  TempDir dir;
  // CR LF and a lone LF both end an entry, and the last line end starts no further one.
  const std::string path = dir.WriteFile("z.SRC", "/Daten/ \r\n\r\n/a/\n");
  EXPECT_EQ(LoadSourceList(path), (std::vector<std::string>{"/Daten/ ", "", "/a/"}));
}

}  // namespace
}  // namespace zwirnel
