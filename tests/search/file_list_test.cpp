/*
 * Checks that the file list gives back names and full paths as they were added and in the same
 * order, for nested directories and for a long list. A directory is added first, and the number it
 * returns ties its files and subdirectories to it. PathOf rebuilds the path for comparison.
 */
#include "search/file_list.h"

#include <gtest/gtest.h>

namespace zwirnel {
namespace {

std::string PathOf(const FileList& files, size_t i) {
  // The prefix shows that AppendPath adds to the string instead of replacing it.
  std::string path = "vorher:";
  files.AppendPath(i, path);
  return path;
}

TEST(FileList, KeepsOrderNamesAndFullPaths) {
  FileList files;
  const uint32_t root = files.AddDirectory(FileList::kNoDirectory, "/d//");
  const uint32_t sub = files.AddDirectory(root, "Unter", "/");
  const uint32_t deeper = files.AddDirectory(sub, "tief", "/");
  files.AddFile(root, "Foto.JPG");
  files.AddFile(deeper, "foto.jpg");
  files.AddFile(sub, "Foto.JPG");
  files.AddFile(files.AddDirectory(FileList::kNoDirectory, "/"), "wurzel");
  ASSERT_EQ(files.Count(), 4u);
  EXPECT_EQ(files.Name(0), "Foto.JPG");
  EXPECT_EQ(files.Name(1), "foto.jpg");
  EXPECT_EQ(PathOf(files, 0), "vorher:/d//Foto.JPG");
  EXPECT_EQ(PathOf(files, 1), "vorher:/d//Unter/tief/foto.jpg");
  EXPECT_EQ(PathOf(files, 2), "vorher:/d//Unter/Foto.JPG");
  EXPECT_EQ(PathOf(files, 3), "vorher:/wurzel");
}

TEST(FileList, HoldsManyPathsAcrossBlocks) {
  FileList files;
  // 3 << 20 is 3,145,728 characters, more than the 100,000 numbered names hold together.
  const std::string longName(3 << 20, 'x');
  const uint32_t directory = files.AddDirectory(FileList::kNoDirectory, "/some/rather/long/directory/");
  for (int i = 0; i < 100000; ++i) files.AddFile(directory, std::to_string(i));
  files.AddFile(files.AddDirectory(FileList::kNoDirectory, "/"), longName);
  EXPECT_EQ(files.Count(), 100001u);
  EXPECT_EQ(PathOf(files, 99999), "vorher:/some/rather/long/directory/99999");
  EXPECT_EQ(files.Name(100000).size(), longName.size());
}

}  // namespace
}  // namespace zwirnel
