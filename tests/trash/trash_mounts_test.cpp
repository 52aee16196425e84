// Files on a mount of their own go to its top directory's trash, as the
// freedesktop.org Trash specification has it, or stay where none can be
// had: each case on a tmpfs in a mount namespace of its own.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "support/private_mounts.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"
#include "trash/trash_fixture.h"
#include "trash/trash_session.h"

namespace zwirnel {
namespace {

using testing::CaseOutcome;
using testing::Exists;
using testing::TempDir;

CaseOutcome Failed(const std::string& why) { return {CaseOutcome::Kind::kFailed, why}; }
CaseOutcome Passed() { return {}; }

// Runs body with a tmpfs at dir/m, in a mount namespace of its own.
void OnASecondMount(const std::function<CaseOutcome(const TempDir& dir)>& body, unsigned long flags = 0) {
  const CaseOutcome outcome = testing::RunWithPrivateMounts([&]() -> CaseOutcome {
    TempDir dir;
    dir.MakeDir("m");
    if (mount("zwirnel", (dir / "m").c_str(), "tmpfs", 0, "size=1m,mode=0755") != 0) {
      return {CaseOutcome::Kind::kSkipped, "no tmpfs can be mounted here"};
    }
    dir.WriteFile("m/ordner/f.txt", "inhalt");
    if (flags != 0 && mount(nullptr, (dir / "m").c_str(), nullptr, MS_REMOUNT | flags, nullptr) != 0) {
      return {CaseOutcome::Kind::kSkipped, "the tmpfs cannot be remounted"};
    }
    return body(dir);
  });
  if (outcome.kind == CaseOutcome::Kind::kSkipped) GTEST_SKIP() << outcome.message;
  EXPECT_EQ(outcome.kind, CaseOutcome::Kind::kPassed) << outcome.message;
}

// How the top directory is laid out before the move, and which trash the
// file must reach, below the mount.
struct TopCase {
  const char* name;
  std::function<void(const TempDir& dir)> layOut;
  const char* trash;
};

const std::string kUid = std::to_string(getuid());

const TopCase kTops[] = {
    {"nothing there: .Trash-$uid is made", [](const TempDir&) {}, ".Trash-"},
    {"a sticky .Trash: its $uid",
     [](const TempDir& dir) {
       dir.MakeDir("m/.Trash");
       chmod((dir / "m/.Trash").c_str(), 01777);
     },
     ".Trash/"},
    {"a .Trash without the sticky bit is not used",
     [](const TempDir& dir) {
       dir.MakeDir("m/.Trash");
       chmod((dir / "m/.Trash").c_str(), 0777);
     },
     ".Trash-"},
    {"a .Trash that is a link to a sticky folder is not used",
     [](const TempDir& dir) {
       dir.MakeDir("m/echt");
       chmod((dir / "m/echt").c_str(), 01777);
       dir.MakeSymlink("echt", "m/.Trash");
     },
     ".Trash-"},
};

TEST(TrashMounts, MovesToTheTopDirectorysTrashWithAPathRelativeToIt) {
  for (const TopCase& spec : kTops) {
    SCOPED_TRACE(spec.name);
    OnASecondMount([&](const TempDir& dir) {
      spec.layOut(dir);
      TrashSession session({dir / "daten", getuid()});
      const std::vector<MoveResult> results = session.Move({testing::Known(dir / "m/ordner/f.txt")});
      if (results[0].outcome != MoveResult::Outcome::kMoved) return Failed("not moved: " + results[0].why);
      const std::string trash = dir / "m/" + spec.trash + kUid;
      if (results[0].trashedAs != trash + "/files/f.txt") return Failed("moved to " + results[0].trashedAs);
      struct stat facts {};
      if (lstat(trash.c_str(), &facts) != 0 || (facts.st_mode & 07777) != 0700) return Failed("trash not 0700");
      const auto info = testing::ReadInfoWithPython(trash + "/info/f.txt.trashinfo");
      if (!info || info->path != "ordner/f.txt") return Failed("info path " + (info ? info->path : "unreadable"));
      if (Exists(dir / "daten/Trash/files/f.txt")) return Failed("in the home trash");
      if (!session.UndoLast().at(0).why.empty() || !Exists(dir / "m/ordner/f.txt")) return Failed("not put back");
      return Passed();
    });
  }
}

// A read-only mount has no trash: the file stays, nothing is made.
TEST(TrashMounts, LeavesAFileOnAReadOnlyMount) {
  OnASecondMount(
      [](const TempDir& dir) {
        TrashSession session({dir / "daten", getuid()});
        const std::vector<MoveResult> results = session.Move({testing::Known(dir / "m/ordner/f.txt")});
        if (results[0].outcome != MoveResult::Outcome::kNoTrash) return Failed("outcome " + results[0].why);
        if (results[0].why.find("nur lesbar") == std::string::npos) return Failed("why: " + results[0].why);
        if (!Exists(dir / "m/ordner/f.txt") || Exists(dir / "m/.Trash-" + kUid)) return Failed("touched");
        return Passed();
      },
      MS_RDONLY);
}

// A user who may write the file's folder but not the mount's top directory
// gets no trash there: the file stays where it is, nothing is deleted.
TEST(TrashMounts, LeavesAFileWhereTheTopDirectoryMayNotBeWritten) {
  if (!testing::RunningAsRoot()) GTEST_SKIP() << "needs root to switch to an unprivileged user";
  OnASecondMount([](const TempDir& dir) {
    chmod(dir.Path().c_str(), 0755);
    chmod((dir / "m/ordner").c_str(), 0777);
    chown((dir / "m/ordner/f.txt").c_str(), testing::kNobody, testing::kNobody);
    const std::string tool = testing::CopyProgramInto(dir.Path(), ZWIRNEL_TRASH_TOOL);
    setenv("XDG_DATA_HOME", (dir / "daten").c_str(), 1);
    const testing::CommandResult result = testing::RunCommand({tool, "move", dir / "m/ordner/f.txt"}, true);
    if (result.out.rfind("notrash\t", 0) != 0) return Failed("tool said: " + result.out + result.err);
    if (result.out.find("darf kein Papierkorb") == std::string::npos) return Failed("why: " + result.out);
    if (!Exists(dir / "m/ordner/f.txt") || Exists(dir / "m/.Trash-65534")) return Failed("touched");
    return Passed();
  });
}

}  // namespace
}  // namespace zwirnel
