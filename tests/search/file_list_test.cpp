#include "search/file_list.h"

#include <gtest/gtest.h>

#include "search/file_name_part.h"

namespace zwirnel {
namespace {

TEST(FileList, KeepsOrderAndEachPathOnceByItsExactBytes) {
  FileList files;
  EXPECT_TRUE(files.Add("/d/", "Foto.JPG"));
  EXPECT_TRUE(files.Add("/d/", "foto.jpg"));
  EXPECT_FALSE(files.Add("/d/", "Foto.JPG"));
  EXPECT_FALSE(files.Add("/d/Foto", ".JPG"));
  EXPECT_TRUE(files.Add("/e/", "Foto.JPG"));
  ASSERT_EQ(files.Count(), 3u);
  EXPECT_EQ(files[0], "/d/Foto.JPG");
  EXPECT_EQ(files[1], "/d/foto.jpg");
  EXPECT_EQ(files[2], "/e/Foto.JPG");
}

TEST(FileList, HoldsManyPathsAcrossBlocks) {
  FileList files;
  const std::string longName(3 << 20, 'x');
  for (int i = 0; i < 100000; ++i) ASSERT_TRUE(files.Add("/some/rather/long/directory/", std::to_string(i)));
  ASSERT_TRUE(files.Add("/", longName));
  for (int i = 0; i < 100000; i += 997) ASSERT_FALSE(files.Add("/some/rather/long/directory/", std::to_string(i)));
  EXPECT_EQ(files.Count(), 100001u);
  EXPECT_EQ(files[99999], "/some/rather/long/directory/99999");
  EXPECT_EQ(files[100000].size(), longName.size() + 1);
}

TEST(FileNamePart, IsWhatFollowsTheLastSlash) {
  EXPECT_EQ(FileNamePart("/c/daten/notiz.txt"), "notiz.txt");
  EXPECT_EQ(FileNamePart("notiz.txt"), "notiz.txt");
  EXPECT_EQ(FileNamePart("/dir/"), "");
  EXPECT_EQ(FileNamePart("c:\\daten\\notiz.txt"), "c:\\daten\\notiz.txt");
}

}  // namespace
}  // namespace zwirnel
