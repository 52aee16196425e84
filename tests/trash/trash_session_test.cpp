// Moving batches to the home trash and back: only the file that was known
// moves, links as links, nothing on the way is followed, and undo puts each
// file back only where its place is free.
#include "trash/trash_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "support/temp_dir.h"
#include "trash/stale_info.h"
#include "trash/trash_fixture.h"

namespace zwirnel {
namespace {

using testing::Exists;
using testing::Known;
using testing::ReadFileBytes;
using testing::TempDir;
using Outcome = MoveResult::Outcome;
using Restored = RestoreResult::Outcome;

TrashPlaces PlacesIn(const TempDir& dir) { return {dir / "daten", getuid()}; }

// What happens to the file between the search and the move.
struct ChangeCase {
  const char* name;
  std::function<void(const TempDir& dir)> change;
  Outcome outcome;
};

void Replace(const TempDir& dir) {
  std::filesystem::remove(dir / "a/f.txt");
  dir.WriteFile("a/f.txt", "inhalt");
}

void Grow(const TempDir& dir) {
  const int fd = open((dir / "a/f.txt").c_str(), O_WRONLY | O_APPEND);
  ASSERT_EQ(write(fd, "!", 1), 1);
  close(fd);
}

void Touch(const TempDir& dir) {
  const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (dir / "a/f.txt").c_str(), times, 0), 0);
}

// The folder moved aside and a link in its place that leads to it: the same
// file, reached through a link.
void LinkOnTheWay(const TempDir& dir) {
  std::filesystem::rename(dir / "a", dir / "b");
  dir.MakeSymlink("b", "a");
}

// Nothing is left in place of the file.
void Remove(const TempDir& dir) { std::filesystem::remove(dir / "a/f.txt"); }
void RemoveFolder(const TempDir& dir) { std::filesystem::remove_all(dir / "a"); }

const ChangeCase kChanges[] = {
    {"replaced by another of the same name and size", Replace, Outcome::kChanged},
    {"grown", Grow, Outcome::kChanged},
    {"its time of change set", Touch, Outcome::kChanged},
    {"its folder reached through a link", LinkOnTheWay, Outcome::kChanged},
    {"removed", Remove, Outcome::kGone},
    {"its folder removed", RemoveFolder, Outcome::kGone},
};

TEST(TrashSession, LeavesAFileThatIsNoLongerTheOneKnown) {
  for (const ChangeCase& spec : kChanges) {
    SCOPED_TRACE(spec.name);
    TempDir dir;
    const KnownFile known = Known(dir.WriteFile("a/f.txt", "inhalt"));
    spec.change(dir);
    TrashSession session(PlacesIn(dir));
    const std::vector<MoveResult> results = session.Move({known});
    ASSERT_EQ(results.size(), 1U);
    EXPECT_EQ(results[0].outcome, spec.outcome) << results[0].why;
    EXPECT_FALSE(results[0].why.empty());
    EXPECT_FALSE(session.CanUndo());
    if (spec.outcome == Outcome::kChanged) {
      EXPECT_TRUE(Exists(dir / "b/f.txt") || Exists(dir / "a/f.txt"));
    }
    EXPECT_TRUE(!Exists(dir / "daten/Trash/files") || std::filesystem::is_empty(dir / "daten/Trash/files"));
    EXPECT_TRUE(!Exists(dir / "daten/Trash/info") || std::filesystem::is_empty(dir / "daten/Trash/info"));
  }
}

// A link moves as the link: the trash holds a link to the same target, the
// target stays where it is, untouched; a link that leads nowhere moves too.
TEST(TrashSession, MovesALinkAsTheLinkAndLeavesItsTarget) {
  TempDir dir;
  const std::string target = dir.WriteFile("ziel/echt.txt", "bleibt");
  dir.MakeSymlink(target, "a/verweis.txt");
  dir.MakeSymlink(dir / "nirgends", "a/kaputt.txt");
  TrashSession session(PlacesIn(dir));
  const std::vector<MoveResult> results = session.Move({Known(dir / "a/verweis.txt"), Known(dir / "a/kaputt.txt")});
  ASSERT_EQ(results.size(), 2U);
  for (const MoveResult& result : results) {
    ASSERT_EQ(result.outcome, Outcome::kMoved) << result.why;
    EXPECT_TRUE(std::filesystem::is_symlink(result.trashedAs));
  }
  EXPECT_EQ(std::filesystem::read_symlink(results[0].trashedAs), target);
  EXPECT_EQ(ReadFileBytes(target), "bleibt");
  EXPECT_FALSE(Exists(dir / "a/verweis.txt"));
}

// Files of one name from two folders, and a name the trash holds already:
// each gets a name of its own in the trash, and its info file with it.
TEST(TrashSession, GivesEachFileANameOfItsOwnInTheTrash) {
  TempDir dir;
  dir.WriteFile("daten/Trash/files/f.txt", "schon da");
  dir.WriteFile("daten/Trash/info/f.txt.2.trashinfo", "[Trash Info]\nPath=/anders\n");
  TrashSession session(PlacesIn(dir));
  const std::vector<MoveResult> results =
      session.Move({Known(dir.WriteFile("a/f.txt", "a")), Known(dir.WriteFile("b/f.txt", "b"))});
  ASSERT_EQ(results.size(), 2U);
  EXPECT_EQ(results[0].trashedAs, dir / "daten/Trash/files/f.txt.3");
  EXPECT_EQ(results[1].trashedAs, dir / "daten/Trash/files/f.txt.4");
  EXPECT_EQ(ReadFileBytes(results[0].trashedAs), "a");
  EXPECT_EQ(ReadFileBytes(dir / "daten/Trash/files/f.txt"), "schon da");
  EXPECT_TRUE(Exists(dir / "daten/Trash/info/f.txt.4.trashinfo"));
}

// The batches go back the last first, each file to its place and its info
// file removed, until the first; a place that holds another file meanwhile
// keeps it, and the file moved stays in the trash with its info.
TEST(TrashSession, UndoesTheLastBatchThenTheOneBeforeWhereThePlacesAreFree) {
  TempDir dir;
  TrashSession session(PlacesIn(dir));
  const std::string first = dir.WriteFile("a/eins.txt", "1");
  const std::string second = dir.WriteFile("a/zwei.txt", "2");
  const std::string third = dir.WriteFile("b/drei.txt", "3");
  int changes = 0;
  session.OnChanged = [&changes] { ++changes; };
  ASSERT_EQ(session.Move({Known(first)})[0].outcome, Outcome::kMoved);
  const std::vector<MoveResult> later = session.Move({Known(second), Known(third)});
  EXPECT_TRUE(session.Holds(first) && session.Holds(second) && session.Holds(third));
  dir.WriteFile("b/drei.txt", "neu");

  const std::vector<RestoreResult> undone = session.UndoLast();
  // What stays in the trash is no longer the session's: the place holds another file.
  EXPECT_FALSE(session.Holds(second) || session.Holds(third));
  EXPECT_TRUE(session.Holds(first));
  EXPECT_EQ(changes, 3);
  ASSERT_EQ(undone.size(), 2U);
  EXPECT_EQ(undone[0].path, third);
  EXPECT_EQ(undone[0].outcome, Restored::kOccupied);
  EXPECT_FALSE(undone[0].why.empty());
  EXPECT_EQ(ReadFileBytes(third), "neu");
  EXPECT_EQ(ReadFileBytes(later[1].trashedAs), "3");
  EXPECT_TRUE(Exists(dir / "daten/Trash/info/drei.txt.trashinfo"));
  EXPECT_EQ(undone[1].outcome, Restored::kRestored);
  EXPECT_EQ(ReadFileBytes(second), "2");
  EXPECT_FALSE(Exists(dir / "daten/Trash/info/zwei.txt.trashinfo"));
  EXPECT_FALSE(Exists(later[0].trashedAs));

  ASSERT_TRUE(session.CanUndo());
  const std::vector<RestoreResult> before = session.UndoLast();
  ASSERT_EQ(before.size(), 1U);
  EXPECT_EQ(before[0].outcome, Restored::kRestored);
  EXPECT_EQ(ReadFileBytes(first), "1");
  EXPECT_FALSE(session.HoldsAny());
  EXPECT_FALSE(session.CanUndo());
  EXPECT_TRUE(session.UndoLast().empty());
}

// A path whose file was moved, and then the new file made there too, is
// held until both batches are undone.
TEST(TrashSession, HoldsAPathMovedTwiceUntilBothBatchesAreUndone) {
  TempDir dir;
  TrashSession session(PlacesIn(dir));
  const std::string path = dir.WriteFile("a/f.txt", "alt");
  ASSERT_EQ(session.Move({Known(path)})[0].outcome, Outcome::kMoved);
  dir.WriteFile("a/f.txt", "neu");
  ASSERT_EQ(session.Move({Known(path)})[0].outcome, Outcome::kMoved);
  ASSERT_EQ(session.UndoLast()[0].outcome, Restored::kRestored);
  EXPECT_TRUE(session.Holds(path));
  EXPECT_EQ(session.UndoLast()[0].outcome, Restored::kOccupied);
  EXPECT_FALSE(session.Holds(path));
  EXPECT_EQ(ReadFileBytes(path), "neu");
}

// A file taken out of the trash meanwhile, or replaced there by another of
// its name, is not put back: the trash no longer holds what was moved.
TEST(TrashSession, UndoLeavesWhatNoLongerLiesInTheTrash) {
  TempDir dir;
  TrashSession session(PlacesIn(dir));
  const std::vector<MoveResult> moved =
      session.Move({Known(dir.WriteFile("a/weg.txt", "1")), Known(dir.WriteFile("a/anders.txt", "2"))});
  std::filesystem::remove(moved[0].trashedAs);
  std::filesystem::remove(moved[1].trashedAs);
  dir.WriteFile("daten/Trash/files/anders.txt", "fremd");
  const std::vector<RestoreResult> undone = session.UndoLast();
  ASSERT_EQ(undone.size(), 2U);
  for (const RestoreResult& result : undone) EXPECT_EQ(result.outcome, Restored::kNotInTrash) << result.path;
  EXPECT_FALSE(Exists(dir / "a/anders.txt"));
}

// A file changed in the trash since it was moved there is no longer the
// one moved: a file that took its name there, and perhaps its inode number
// freed meanwhile, is told apart by its size and time of change.
TEST(TrashSession, UndoLeavesAFileChangedInTheTrash) {
  TempDir dir;
  TrashSession session(PlacesIn(dir));
  const std::vector<MoveResult> moved = session.Move({Known(dir.WriteFile("a/f.txt", "1"))});
  ASSERT_EQ(moved[0].outcome, Outcome::kMoved);
  const int fd = open(moved[0].trashedAs.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "2", 1), 1);
  close(fd);
  const std::vector<RestoreResult> undone = session.UndoLast();
  ASSERT_EQ(undone.size(), 1U);
  EXPECT_EQ(undone[0].outcome, Restored::kNotInTrash);
  EXPECT_EQ(ReadFileBytes(moved[0].trashedAs), "12");
  EXPECT_FALSE(Exists(dir / "a/f.txt"));
}

// An info file whose file is not in the trash is removed once it is old
// enough that no move can still be on its way; one of a file in the trash,
// and a fresh one, stay.
TEST(TrashSession, RemovesStaleInfoFilesAtStart) {
  TempDir dir;
  const std::string info = dir / "daten/Trash/info/";
  dir.WriteFile("daten/Trash/info/verwaist.trashinfo", "[Trash Info]\n");
  dir.WriteFile("daten/Trash/info/frisch.trashinfo", "[Trash Info]\n");
  dir.WriteFile("daten/Trash/info/da.trashinfo", "[Trash Info]\n");
  dir.WriteFile("daten/Trash/files/da", "x");
  const std::time_t now = std::time(nullptr);
  for (const char* name : {"verwaist.trashinfo", "da.trashinfo"}) {
    const timespec old[2] = {{now - kStaleInfoSeconds, 0}, {now - kStaleInfoSeconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (info + name).c_str(), old, 0), 0);
  }
  TrashSession session(PlacesIn(dir));
  EXPECT_EQ(session.RemoveStaleHomeInfo(now), 1);
  EXPECT_FALSE(Exists(info + "verwaist.trashinfo"));
  EXPECT_TRUE(Exists(info + "frisch.trashinfo"));
  EXPECT_TRUE(Exists(info + "da.trashinfo"));
}

}  // namespace
}  // namespace zwirnel
