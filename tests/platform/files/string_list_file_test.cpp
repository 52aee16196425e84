#include "platform/files/string_list_file.h"

#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <filesystem>

#include "platform/files/exceptions.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace zwirnel {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using Lines = std::vector<std::string>;

TEST(SplitStringListText, LineRules) {
  struct {
    const char* name;
    std::string text;
    Lines expected;
  } specs[] = {
      {"empty text", "", {}},
      {"crlf", "c:\\daten\\\r\nd:\\backup\\\r\n", {"c:\\daten\\", "d:\\backup\\"}},
      {"lone lf", "a\nb\nc", {"a", "b", "c"}},
      {"lone cr", "a\rb\rc\r", {"a", "b", "c"}},
      {"no final break", "a\r\nb", {"a", "b"}},
      {"only crlf", "\r\n", {""}},
      {"empty line between", "a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"lf then cr", "a\n\rb", {"a", "", "b"}},
      {"nul ends text", std::string("a\r\nb\0c\r\nd", 9), {"a", "b"}},
      {"nul at start", std::string("\0a", 2), {}},
      {"nothing trimmed", "  /x/ \t\r\n", {"  /x/ \t"}},
      {"duplicates kept", "/a/\n/a/\n", {"/a/", "/a/"}},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    EXPECT_EQ(SplitStringListText(spec.text), spec.expected);
  }
}

TEST(StringListFile, WritesCrLfAfterEveryEntryAndReadsBack) {
  TempDir dir;
  const std::string path = dir / "list.SRC";
  SaveStringListFile(path, {"c:\\daten\\", "d:\\backup\\"});
  EXPECT_EQ(ReadFileBytes(path), "c:\\daten\\\r\nd:\\backup\\\r\n");
  EXPECT_EQ(ReadFileBytes(path).size(), 23u);
  EXPECT_EQ(LoadStringListFile(path), (Lines{"c:\\daten\\", "d:\\backup\\"}));
}

TEST(StringListFile, EmptyListGivesZeroByteFileAndNoEntries) {
  TempDir dir;
  const std::string path = dir.WriteFile("list.SRC", "old content\r\n");
  SaveStringListFile(path, {});
  EXPECT_EQ(ReadFileBytes(path), "");
  EXPECT_EQ(LoadStringListFile(path), Lines{});
}

TEST(StringListFile, KeepsBytesThatAreNotUtf8) {
  TempDir dir;
  const std::string path = dir / "list.SRC";
  const Lines entries{"/daten/\xC4rger/", "/\xE2\x84\xA2/"};
  SaveStringListFile(path, entries);
  EXPECT_EQ(LoadStringListFile(path), entries);
}

TEST(StringListFile, MissingFileCannotBeOpened) {
  TempDir dir;
  const std::string path = dir / "missing.SRC";
  try {
    LoadStringListFile(path);
    FAIL() << "no error raised";
  } catch (const EFOpenError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot open file " + path);
  }
}

// Only a regular file is read: a directory, a FIFO (which would block the
// open) and a device (which would never end) cannot be opened.
TEST(StringListFile, WhatIsNoRegularFileCannotBeOpened) {
  TempDir dir;
  const std::string fifo = dir / "fifo.SRC";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  for (const std::string& path : {dir.MakeDir("list.SRC"), fifo, dir.MakeSymlink("/dev/zero", "zero.SRC")}) {
    SCOPED_TRACE(path);
    try {
      LoadStringListFile(path);
      ADD_FAILURE() << "no error raised";
    } catch (const EFOpenError& error) {
      EXPECT_EQ(std::string(error.what()), "Cannot open file " + path);
    }
  }
}

TEST(StringListFile, FileInMissingDirectoryCannotBeCreated) {
  TempDir dir;
  const std::string path = dir / "no/such/list.SRC";
  try {
    SaveStringListFile(path, {"/a/"});
    FAIL() << "no error raised";
  } catch (const EFCreateError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot create file " + path);
  }
}

// A device, a FIFO or a folder at the list's name, or behind a link there,
// is neither written to (a FIFO would block) nor replaced by a file.
TEST(StringListFile, AnythingButARegularFileIsNeverReplaced) {
  TempDir dir;
  const std::string fifo = dir / "fifo.SRC";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  for (const std::string& path :
       {std::string("/dev/full"), fifo, dir.MakeDir("list.SRC"), dir.MakeSymlink("/dev/null", "null.SRC")}) {
    SCOPED_TRACE(path);
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    try {
      SaveStringListFile(path, {"/a/"});
      ADD_FAILURE() << "no error raised";
    } catch (const EFCreateError& error) {
      EXPECT_EQ(std::string(error.what()), "Cannot create file " + path);
    }
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
  }
  EXPECT_NE(access("/dev/full-", F_OK), 0);
}

// The list is written at a link's target, so the link stays a link, and the
// file keeps its permission bits whatever the umask; nothing is left beside
// it.
TEST(StringListFile, LinkStaysALinkAndTheFileKeepsItsMode) {
  TempDir dir;
  const std::string target = dir.WriteFile("echt/list.SRC", "/alt/\r\n");
  ASSERT_EQ(chmod(target.c_str(), 0604), 0);
  const std::string link = dir.MakeSymlink(target, "list.SRC");
  const mode_t oldMask = umask(077);
  SaveStringListFile(link, {"/neu/"});
  umask(oldMask);
  struct stat info {};
  ASSERT_EQ(lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(ReadFileBytes(target), "/neu/\r\n");
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
  EXPECT_EQ(std::filesystem::directory_iterator(dir / "echt")->path(), target);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "echt"), {}), 1);
}

TEST(StringListFile, NoRoomForTheNewTextLeavesTheOldOne) {
  TempDir dir;
  const std::string path = dir.WriteFile("list.SRC", "/alt/\r\n");
  const pid_t child = fork();
  if (child == 0) {
    // A file size limit of 10 bytes stands for a full disk.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{10, 10};
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
      SaveStringListFile(path, {"/ein/sehr/langer/pfad/", "/noch/einer/"});
    } catch (const EWriteError&) {
      _exit(0);
    }
    _exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "EWriteError expected";
  EXPECT_EQ(ReadFileBytes(path), "/alt/\r\n");
  EXPECT_NE(access((path + "-").c_str(), F_OK), 0) << "the unfinished new list is left behind";
}

// Makes fallocate fail with EOPNOTSUPP for the rest of this process, as on
// a file system that cannot reserve room (NFS, many FUSE file systems).
void ForbidFallocate() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fallocate, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EOPNOTSUPP & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
    _exit(2);
  }
}

void SaveWithoutFallocate(const std::string& path) {
  ForbidFallocate();
  SaveStringListFile(path, {"/neu/", "/noch/einer/"});
  _exit(0);
}

TEST(StringListFile, SavesWhereNoRoomCanBeReserved) {
  TempDir dir;
  const std::string path = dir.WriteFile("list.SRC", "/ein/viel/laengerer/alter/pfad/\r\n");
  EXPECT_EXIT(SaveWithoutFallocate(path), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadFileBytes(path), "/neu/\r\n/noch/einer/\r\n");
}

TEST(StringListFile, ShorterListCutsTheFileToItsLength) {
  TempDir dir;
  const std::string path = dir.WriteFile("list.SRC", "/a/lang/\r\n/b/lang/\r\n");
  SaveStringListFile(path, {"/c/"});
  EXPECT_EQ(ReadFileBytes(path), "/c/\r\n");
}

// Something at the temporary name that cannot be removed (a folder) does
// not stop a save or make it write in place: the new list is written under
// a unique name beside it and renamed; nothing else is left behind.
TEST(StringListFile, SomethingInTheWayOfTheTemporaryNameIsPassedBy) {
  TempDir dir;
  const std::string path = dir.WriteFile("list.SRC", "/ein/alter/langer/pfad/\r\n");
  dir.WriteFile("list.SRC-/drin", "");
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  SaveStringListFile(path, {"/neu/"});
  EXPECT_EQ(ReadFileBytes(path), "/neu/\r\n");
  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "written in place";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

// A link that leads nowhere yet is saved at its target, which the save
// makes, and stays a link; links in a circle are refused and kept.
TEST(StringListFile, ADanglingLinkGetsItsTargetAndALoopIsRefused) {
  TempDir dir;
  std::filesystem::create_directory(dir / "echt");
  const std::string dangling = dir.MakeSymlink("echt/list.SRC", "list.SRC");
  SaveStringListFile(dangling, {"/neu/"});
  EXPECT_TRUE(std::filesystem::is_symlink(dangling));
  EXPECT_EQ(ReadFileBytes(dir / "echt/list.SRC"), "/neu/\r\n");

  const std::string loop = dir.MakeSymlink("kreis.SRC", "kreis.SRC");
  try {
    SaveStringListFile(loop, {"/neu/"});
    ADD_FAILURE() << "no error raised";
  } catch (const EFCreateError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot create file " + loop);
  }
  EXPECT_TRUE(std::filesystem::is_symlink(loop));
}

}  // namespace
}  // namespace zwirnel
