// The .trashinfo files: the path percent-encoded so every name's bytes come
// back, read back as Python's configparser and urllib.parse read them.
#include "trash/trash_info.h"

#include <gtest/gtest.h>

#include <ctime>

#include "support/temp_dir.h"
#include "trash/trash_fixture.h"
#include "trash/trash_session.h"

namespace zwirnel {
namespace {

using testing::TempDir;

struct EncodingCase {
  const char* path;
  const char* encoded;
};

TEST(TrashInfo, PercentEncodesAllButTheUnreservedCharactersAndTheSlash) {
  const EncodingCase kCases[] = {
      {"/home/u/a.txt", "/home/u/a.txt"},
      {"/a b/c", "/a%20b/c"},
      {"/100%", "/100%25"},
      {"/x+y=z&q?#", "/x%2By%3Dz%26q%3F%23"},
      {"/-_.!~*'()", "/-_.!~*'()"},
      {"/\xC3\x84pfel", "/%C3%84pfel"},
      {"/\xC4pfel", "/%C4pfel"},
      {"/zwei\nZeilen", "/zwei%0AZeilen"},
      {"/[Trash Info]", "/%5BTrash%20Info%5D"},
      {"rel/ativ", "rel/ativ"},
  };
  for (const EncodingCase& spec : kCases) EXPECT_EQ(PercentEncoded(spec.path), spec.encoded) << spec.path;
}

// Files of awkward names moved to the home trash: each info file, read by
// Python, gives the file's exact path and a deletion date of the move.
TEST(TrashInfo, PythonReadsBackTheExactPathAndTheDateOfTheMove) {
  const char* const kNames[] = {"einfach.txt",  "mit Leerzeichen.txt", "100%.txt", "\xC3\x84rger.txt",
                                "\xC4rger.txt", "zwei\nZeilen",        "a=b;c#d",  "[Trash Info]"};
  TempDir dir;
  TrashSession session({dir / "daten", getuid()});
  for (const char* name : kNames) {
    SCOPED_TRACE(name);
    const std::string file = dir.WriteFile(std::string("ordner/") + name, "x");
    const std::string before = testing::LocalDate(std::time(nullptr));
    const std::vector<MoveResult> results = session.Move({testing::Known(file)});
    const std::string after = testing::LocalDate(std::time(nullptr));
    ASSERT_EQ(results.size(), 1U);
    ASSERT_EQ(results[0].outcome, MoveResult::Outcome::kMoved) << results[0].why;
    EXPECT_EQ(results[0].trashedAs, dir / "daten/Trash/files/" + name);
    EXPECT_FALSE(testing::Exists(file));
    EXPECT_TRUE(testing::Exists(results[0].trashedAs));
    const auto info = testing::ReadInfoWithPython(dir / "daten/Trash/info/" + name + ".trashinfo");
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->path, file);
    EXPECT_GE(info->deletionDate, before);
    EXPECT_LE(info->deletionDate, after);
  }
}

}  // namespace
}  // namespace zwirnel
