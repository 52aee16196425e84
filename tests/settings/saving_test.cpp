// Saving the program's two files, run in a helper program: killed at every
// system call of a save, as another user, and watched by strace.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

#include "platform/files/exceptions.h"
#include "platform/files/io_error.h"
#include "platform/files/string_list_file.h"
#include "settings/settings_file.h"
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

// The names in the folder that start with the file's name and go on: a
// temporary file left by a save ("s.ini-", "list.SRC-x7Qa2b").
std::vector<std::string> LeftBeside(const TempDir& dir, const std::string_view fileName) {
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    const std::string name = entry.path().filename().string();
    if (name.size() > fileName.size() && name.starts_with(fileName)) left.push_back(name);
  }
  return left;
}

// A save whose system call fails: the one given fails at its first call
// with errno's value, or, without one, the file's mode says it is
// read-only. The save reports its failure, the file keeps what it held and
// no temporary file is left.
struct FailingSave {
  const char* name;
  const SaveSpec& save;
  const char* call;
  const char* error;
  std::string reported;
  mode_t mode = 0644;
  bool asUnprivileged = false;
};

TEST(Saving, AFailedSaveKeepsTheOldFileAndLeavesNoTemporaryFile) {
  if (!HaveStrace()) GTEST_SKIP() << "needs strace";
  const SaveSpec& settings = kSaves[0];
  const SaveSpec& newSettings = kSaves[1];
  const SaveSpec& list = kSaves[2];
  const SaveSpec& newList = kSaves[3];
  const FailingSave specs[] = {
      {"read-only settings file", settings, nullptr, nullptr, "EInOutError 5: File access denied\n", 0444},
      {"read-only settings file, unprivileged user", settings, nullptr, nullptr, "EInOutError 5: File access denied\n",
       0444, true},
      {"settings: disk full at the write", settings, "write", "ENOSPC", "EInOutError 101: Disk full\n"},
      {"settings: device error at the sync", settings, "fsync", "EIO", "EInOutError 1117: I/O error 1117\n"},
      {"settings: rename refused", settings, "rename", "EACCES", "EInOutError 5: File access denied\n"},
      {"settings: rename across devices", settings, "rename", "EXDEV", "EInOutError 18: I/O error 18\n"},
      {"settings: mode not kept", settings, "fchmod", "EPERM", "EInOutError 5: File access denied\n"},
      {"new settings: disk full at the write", newSettings, "write", "ENOSPC", "EInOutError 101: Disk full\n"},
      {"new settings: rename refused", newSettings, "rename", "EACCES", "EInOutError 5: File access denied\n"},
      {"source list: disk full at the write", list, "write", "ENOSPC", "Stream write error\n"},
      {"source list: device error at the sync", list, "fsync", "EIO", "Stream write error\n"},
      {"source list: rename refused", list, "rename", "EACCES", "Stream write error\n"},
      {"new source list: rename refused", newList, "rename", "EACCES", "Stream write error\n"},
  };
  TempDir dir;
  for (const FailingSave& spec : specs) {
    SCOPED_TRACE(spec.name);
    if (spec.asUnprivileged && !testing::RunningAsRoot()) {
      std::printf("skipped: %s needs root to switch to an unprivileged user\n", spec.name);
      continue;
    }
    const std::vector<std::string> command = Prepare(dir, spec.save);
    const std::string file = dir / spec.save.fileName;
    if (spec.save.before) chmod(file.c_str(), spec.mode);
    if (spec.asUnprivileged) chmod(dir.Path().c_str(), 0777);
    const auto result =
        spec.call ? RunCommand(Traced({"-o", "/dev/null", "-e", "trace=" + std::string(spec.call), "-e",
                                       "inject=" + std::string(spec.call) + ":error=" + spec.error + ":when=1"},
                                      command))
                  : RunCommand(command, spec.asUnprivileged);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.out, spec.reported);
    EXPECT_EQ(ContentOf(file), spec.save.before);
    EXPECT_EQ(LeftBeside(dir, spec.save.fileName), std::vector<std::string>{});
  }
}

// On a file system that is really full (a small tmpfs, in a mount namespace
// of the child's own, so it goes with the child), both saves fail, keep the
// old files and leave no temporary file. Exit 0 when all held, 77 when
// nothing can be mounted here; what failed goes to stderr.
void SaveOnAFullDisk(const std::string& folder) {
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("none", folder.c_str(), "tmpfs", 0, "size=64k") != 0) {
    _exit(77);
  }
  const std::string settings = folder + "/s.ini";
  const std::string list = folder + "/list.SRC";
  std::ofstream(settings) << "[S]\r\nk=1\r\n";
  std::ofstream(list) << "/alt/\r\n";
  {
    std::ofstream filler(folder + "/filler");
    const std::string block(4096, 'x');
    while (filler << block && filler.flush()) {
    }
  }
  bool held = true;
  const auto check = [&](bool ok, const char* what) {
    if (!ok) std::fprintf(stderr, "%s\n", what);
    held = held && ok;
  };
  try {
    WriteSetting(settings, "S", "k", std::string(8192, '2'));
    check(false, "the settings were saved on a full disk");
  } catch (const EInOutError& error) {
    check(error.ErrorCode() == 101 && std::string(error.what()) == "Disk full", error.what());
  }
  try {
    SaveStringListFile(list, {std::string(8192, 'n')});
    check(false, "the source list was saved on a full disk");
  } catch (const EWriteError& error) {
    check(std::string(error.what()) == "Stream write error", error.what());
  }
  check(ReadFileBytes(settings) == "[S]\r\nk=1\r\n", "the settings changed");
  check(ReadFileBytes(list) == "/alt/\r\n", "the source list changed");
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    check(name == "s.ini" || name == "list.SRC" || name == "filler", ("left behind: " + name).c_str());
  }
  _exit(held ? 0 : 1);
}

TEST(Saving, AFullDiskKeepsTheOldFilesAndLeavesNoTemporaryFile) {
  if (!testing::RunningAsRoot()) GTEST_SKIP() << "needs root to mount a small tmpfs that can be filled";
  TempDir dir;
  const std::string folder = dir.MakeDir("voll");
  const pid_t child = fork();
  if (child == 0) SaveOnAFullDisk(folder);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot mount a tmpfs here";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "see the child's messages above";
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
