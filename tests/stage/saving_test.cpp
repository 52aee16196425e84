// Saving the program's two files, run in a helper program: killed at every
// system call of a save, as another user, and watched by strace.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "platform/files/string_list_file.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace zwirnel {
namespace {

using testing::ReadFileBytes;
using testing::RunCommand;
using testing::TempDir;

// One save: the file before it (nothing when absent), the helper's
// arguments after its own path and the file's, and the file after it. The
// file's name may be a link to a file elsewhere, which need not exist yet;
// the save may be made by an unprivileged user who may write the file but
// make no file in its folder, so that it is written in place.
struct SaveSpec {
  const char* name;
  const char* fileName;
  std::optional<std::string> before;
  std::vector<std::string> arguments;
  std::string after;
  const char* linkTarget = nullptr;
  bool inClosedFolder = false;
};

const SaveSpec kSaves[] = {
    {"settings rewritten", "s.ini", "[S]\r\nk=1\r\n", {"write", "S", "k", "2"}, "[S]\r\nk=2\r\n"},
    {"settings made new", "s.ini", std::nullopt, {"write", "S", "k", "2"}, "[S]\r\nk=2\r\n"},
    {"source list rewritten", "list.SRC", "/ein/alter/langer/pfad/\r\n", {"save-list", "/neu/"}, "/neu/\r\n"},
    {"source list made new", "list.SRC", std::nullopt, {"save-list", "/neu/"}, "/neu/\r\n"},
    {"settings through a link that leads nowhere yet",
     "s.ini",
     std::nullopt,
     {"write", "S", "k", "2"},
     "[S]\r\nk=2\r\n",
     "echt.ini"},
    {"source list through a link that leads nowhere yet",
     "list.SRC",
     std::nullopt,
     {"save-list", "/neu/"},
     "/neu/\r\n",
     "echt.SRC"},
    {"source list in place, in a folder closed to new files",
     "list.SRC",
     "/ein/alter/langer/pfad/\r\n",
     {"save-list", "/neu/"},
     "/neu/\r\n",
     nullptr,
     true},
};

bool HaveStrace() { return RunCommand({"strace", "-V"}).exitCode == 0; }

// Lays out the file as it is before the save and gives the helper's
// command line; the helper is a copy in the folder, so that an
// unprivileged user may run it.
std::vector<std::string> Prepare(const TempDir& dir, const SaveSpec& spec) {
  const std::string file = dir / spec.fileName;
  const std::string written = spec.linkTarget ? dir / spec.linkTarget : file;
  for (const std::string& path : {file, file + "-", written, written + "-"}) std::filesystem::remove(path);
  if (spec.before) dir.WriteFile(spec.linkTarget ? spec.linkTarget : spec.fileName, *spec.before);
  if (spec.linkTarget) dir.MakeSymlink(spec.linkTarget, spec.fileName);
  chmod(dir.Path().c_str(), 0755);
  if (spec.inClosedFolder) chmod(file.c_str(), 0666);
  const std::string tool = dir / "settings_tool";
  if (!std::filesystem::exists(tool)) testing::CopyProgramInto(dir.Path(), ZWIRNEL_SETTINGS_TOOL);
  std::vector<std::string> command{tool, spec.arguments.front(), file};
  command.insert(command.end(), spec.arguments.begin() + 1, spec.arguments.end());
  return command;
}

std::optional<std::string> ContentOf(const std::string& path) {
  if (!std::filesystem::exists(path)) return std::nullopt;
  return ReadFileBytes(path);
}

// The content as the program reads it back: a source list ends at a NUL
// that begins a line.
std::optional<std::string> AsRead(const SaveSpec& spec, const std::optional<std::string>& content) {
  if (!content || spec.arguments.front() != "save-list") return content;
  std::string read;
  for (const std::string& entry : SplitStringListText(*content)) read += entry + "\r\n";
  return read;
}

// The helper's command line run under strace with the given options.
// LeakSanitizer cannot work in a traced program, so the sanitizer build's
// helper runs without it.
std::vector<std::string> Traced(std::vector<std::string> options, const std::vector<std::string>& command) {
  options.insert(options.begin(), {"env", "ASAN_OPTIONS=detect_leaks=0", "strace", "-f", "-qq"});
  options.insert(options.end(), command.begin(), command.end());
  return options;
}

// How often the helper makes each system call in a whole save.
std::map<std::string, int> SystemCallsOf(const std::vector<std::string>& command, const std::string& log,
                                         bool asUnprivileged) {
  std::filesystem::remove(log);
  if (asUnprivileged) {
    std::ofstream(log).flush();
    chmod(log.c_str(), 0666);
  }
  EXPECT_EQ(RunCommand(Traced({"-o", log}, command), asUnprivileged).exitCode, 0);
  std::map<std::string, int> counts;
  std::istringstream lines(ReadFileBytes(log));
  for (std::string line; std::getline(lines, line);) {
    // "<pid> <name>(<arguments>..."; resumed calls and exits are not counted.
    const size_t name = line.find_first_not_of(' ', line.find(' '));
    const size_t open = line.find('(', name);
    if (name == std::string::npos || open == std::string::npos) continue;
    const std::string call = line.substr(name, open - name);
    if (!call.empty() && call.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos) {
      ++counts[call];
    }
  }
  return counts;
}

// The helper is killed at the n-th call of each system call it makes, one
// run each; after every run the file holds what it held before or the new
// content, never anything else, and both happen; a link stays a link.
TEST(Saving, KilledAtAnySystemCallLeavesTheOldFileOrTheNewOne) {
  if (!HaveStrace()) GTEST_SKIP() << "needs strace";
  TempDir dir;
  for (const SaveSpec& spec : kSaves) {
    SCOPED_TRACE(spec.name);
    if (spec.inClosedFolder && !testing::RunningAsRoot()) {
      std::printf("skipped: %s needs root to switch to an unprivileged user\n", spec.name);
      continue;
    }
    const std::string file = dir / spec.fileName;
    const std::map<std::string, int> calls = SystemCallsOf(Prepare(dir, spec), dir / "strace.log", spec.inClosedFolder);
    ASSERT_EQ(ContentOf(file), spec.after);
    std::set<std::optional<std::string>> outcomes;
    for (const auto& [call, count] : calls) {
      for (int n = 1; n <= count; ++n) {
        SCOPED_TRACE("killed at " + call + " #" + std::to_string(n));
        const std::string kill = "inject=" + call + ":signal=KILL:when=" + std::to_string(n);
        RunCommand(Traced({"-o", "/dev/null", "-e", "trace=" + call, "-e", kill}, Prepare(dir, spec)),
                   spec.inClosedFolder);
        const std::optional<std::string> content = AsRead(spec, ContentOf(file));
        EXPECT_TRUE(content == spec.before || content == spec.after) << content.value_or("(no file)");
        EXPECT_EQ(std::filesystem::is_symlink(file), spec.linkTarget != nullptr);
        outcomes.insert(content);
      }
    }
    EXPECT_EQ(outcomes, (std::set<std::optional<std::string>>{spec.before, spec.after}));
  }
}

// The new content reaches the disk before it takes the file's name, and the
// folder is synced after the rename: write, fsync, rename, fsync.
TEST(Saving, WritesSyncsRenamesAndSyncsTheFolderInThatOrder) {
  if (!HaveStrace()) GTEST_SKIP() << "needs strace";
  TempDir dir;
  for (const SaveSpec& spec : kSaves) {
    if (spec.linkTarget || spec.inClosedFolder) continue;
    SCOPED_TRACE(spec.name);
    const std::string log = dir / "strace.log";
    ASSERT_EQ(RunCommand(Traced({"-y", "-o", log, "-e", "trace=write,fsync,rename"}, Prepare(dir, spec))).exitCode, 0);
    const std::string file = dir / spec.fileName;
    const std::string temporary = file + "-";
    std::vector<std::string> steps;
    std::istringstream lines(ReadFileBytes(log));
    for (std::string line; std::getline(lines, line);) {
      if (line.find("write(") != std::string::npos && line.find("<" + temporary + ">") != std::string::npos) {
        if (steps.empty() || steps.back() != "write") steps.push_back("write");
      } else if (line.find("fsync(") != std::string::npos && line.find("<" + temporary + ">") != std::string::npos) {
        steps.push_back("fsync file");
      } else if (line.find("rename(\"" + temporary + "\", \"" + file + "\")") != std::string::npos) {
        steps.push_back("rename");
      } else if (line.find("fsync(") != std::string::npos && line.find("<" + dir.Path() + ">") != std::string::npos) {
        steps.push_back("fsync folder");
      }
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"write", "fsync file", "rename", "fsync folder"}));
  }
}

// As a user who may write the list but not its folder, the list is still
// saved (rewritten in place); a list the user may not write is refused and
// kept.
TEST(Saving, SourceListAsAnUnprivilegedUser) {
  if (!testing::RunningAsRoot()) GTEST_SKIP() << "needs root to switch to an unprivileged user";
  TempDir dir;
  chmod(dir.Path().c_str(), 0755);
  const std::string tool = testing::CopyProgramInto(dir.Path(), ZWIRNEL_SETTINGS_TOOL);
  const std::string writable = dir.WriteFile("offen.SRC", "/ein/alter/langer/pfad/\r\n");
  const std::string readOnly = dir.WriteFile("zu.SRC", "/alt/\r\n");
  chmod(writable.c_str(), 0666);
  chmod(readOnly.c_str(), 0644);

  const auto saved = RunCommand({tool, "save-list", writable, "/neu/"}, true);
  EXPECT_EQ(saved.exitCode, 0) << saved.out;
  EXPECT_EQ(ReadFileBytes(writable), "/neu/\r\n");

  const auto refused = RunCommand({tool, "save-list", readOnly, "/neu/"}, true);
  EXPECT_EQ(refused.exitCode, 3);
  EXPECT_EQ(refused.out, "Cannot create file " + readOnly + "\n");
  EXPECT_EQ(ReadFileBytes(readOnly), "/alt/\r\n");
}

}  // namespace
}  // namespace zwirnel
