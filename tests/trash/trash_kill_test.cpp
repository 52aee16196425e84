// A move to the trash killed at each of its system calls: the file is in
// its place, or in the trash with its .trashinfo; an info file left without
// its file is removed at the next start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "support/temp_dir.h"
#include "support/unprivileged.h"
#include "trash/stale_info.h"
#include "trash/trash_fixture.h"

namespace zwirnel {
namespace {

using testing::Exists;
using testing::ReadFileBytes;
using testing::RunCommand;
using testing::TempDir;

// The tool's command line under strace; LeakSanitizer cannot work in a
// traced program.
std::vector<std::string> Traced(std::vector<std::string> options, const std::vector<std::string>& command) {
  options.insert(options.begin(), {"env", "ASAN_OPTIONS=detect_leaks=0", "strace", "-qq"});
  options.insert(options.end(), command.begin(), command.end());
  return options;
}

// How often a whole move makes each system call.
std::map<std::string, int> SystemCallsOf(const std::vector<std::string>& command, const std::string& log) {
  EXPECT_EQ(RunCommand(Traced({"-o", log}, command)).exitCode, 0);
  std::map<std::string, int> counts;
  std::istringstream lines(ReadFileBytes(log));
  for (std::string line; std::getline(lines, line);) {
    const size_t open = line.find('(');
    if (open == std::string::npos || open == 0) continue;
    const std::string call = line.substr(0, open);
    if (call.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos) ++counts[call];
  }
  return counts;
}

// The info files of the trash, their age set back beyond the time a move
// may take, so that a start sees them as stale where they lost their file.
void AgeInfoFiles(const std::string& info) {
  if (!Exists(info)) return;
  const std::time_t old = std::time(nullptr) - kStaleInfoSeconds;
  const timespec times[2] = {{old, 0}, {old, 0}};
  for (const auto& entry : std::filesystem::directory_iterator(info)) {
    utimensat(AT_FDCWD, entry.path().c_str(), times, AT_SYMLINK_NOFOLLOW);
  }
}

TEST(TrashKilled, AtAnySystemCallLeavesTheFileInPlaceOrInTheTrashWithItsInfo) {
  if (RunCommand({"strace", "-V"}).exitCode != 0) GTEST_SKIP() << "needs strace";
  TempDir dir;
  setenv("XDG_DATA_HOME", (dir / "daten").c_str(), 1);
  const std::string file = dir / "a/f.txt";
  const std::string trashed = dir / "daten/Trash/files/f.txt";
  const std::string info = dir / "daten/Trash/info/f.txt.trashinfo";
  const std::vector<std::string> move{ZWIRNEL_TRASH_TOOL, "move", file};
  const auto prepare = [&] {
    std::filesystem::remove_all(dir / "daten");
    std::filesystem::remove_all(dir / "a");
    dir.WriteFile("a/f.txt", "inhalt");
  };
  prepare();
  const std::map<std::string, int> calls = SystemCallsOf(move, dir / "strace.log");
  ASSERT_TRUE(Exists(trashed));
  std::set<std::string> outcomes;
  for (const auto& [call, count] : calls) {
    for (int n = 1; n <= count; ++n) {
      SCOPED_TRACE("killed at " + call + " #" + std::to_string(n));
      prepare();
      RunCommand(Traced(
          {"-o", "/dev/null", "-e", "trace=" + call, "-e", "inject=" + call + ":signal=KILL:when=" + std::to_string(n)},
          move));
      const bool inPlace = Exists(file);
      EXPECT_NE(inPlace, Exists(trashed));
      EXPECT_EQ(ReadFileBytes(inPlace ? file : trashed), "inhalt");
      if (!inPlace) {
        const auto read = testing::ReadInfoWithPython(info);
        EXPECT_TRUE(read.has_value() && read->path == file);
      }
      AgeInfoFiles(dir / "daten/Trash/info");
      ASSERT_EQ(RunCommand({ZWIRNEL_TRASH_TOOL, "clean"}).exitCode, 0);
      EXPECT_EQ(Exists(info), !inPlace) << "an info file without its file outlived the next start";
      outcomes.insert(inPlace ? "in place" : "in the trash");
    }
  }
  EXPECT_EQ(outcomes, (std::set<std::string>{"in place", "in the trash"}));
}

}  // namespace
}  // namespace zwirnel
