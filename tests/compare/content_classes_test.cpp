#include "compare/content_classes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace zwirnel {
namespace {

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

}  // namespace
}  // namespace zwirnel
