/*
 * Pins down the bytes WriteSetting leaves in a settings file and the text ReadSetting finds there,
 * using real files in temporary folders. A typical test lays out a file, makes a call and compares
 * the whole content, so a change in blank lines, line ends or order fails as surely as a wrong
 * value. Two tables cover the format; other tests cover the temporary file, named like the
 * settings file plus "-", and links, permissions, failed writes and special files. They keep three
 * outcomes of a write apart: true, false and a raised EInOutError. Checks that need another user
 * run the helper program and are skipped without root.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/files/io_error.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace zwirnel {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;

// The stream is a temporary, so it is flushed and closed at the end of the statement, before the
// caller opens the file again.
void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(SettingsFile, WorkedExample) {
  TempDir dir;
  const std::string file = dir / "zwirnel.ini";
  EXPECT_TRUE(WriteSetting(file, "Window->Form2", "CoordX", "460"));
  EXPECT_EQ(ReadFileBytes(file), "[Window->Form2]\r\nCoordX=460\r\n");
  EXPECT_EQ(ReadFileBytes(file).size(), 29u);
  EXPECT_TRUE(WriteSetting(file, "Window->Form2", "CoordY", "123"));
  EXPECT_EQ(ReadFileBytes(file), "[Window->Form2]\r\nCoordX=460\r\nCoordY=123\r\n");
  EXPECT_TRUE(WriteSetting(file, "Window->Form1", "CoordX", "192"));
  EXPECT_EQ(ReadFileBytes(file), "[Window->Form2]\r\nCoordX=460\r\nCoordY=123\r\n[Window->Form1]\r\nCoordX=192\r\n");
  // A section made by a write follows the last line directly, so the result above has no gap. The
  // empty line between two sections comes with the next write, which finds both headers already in
  // the file.
  EXPECT_TRUE(WriteSetting(file, "Window->Form1", "CoordY", "114"));
  const std::string fourth =
      "[Window->Form2]\r\nCoordX=460\r\nCoordY=123\r\n\r\n[Window->Form1]\r\nCoordX=192\r\nCoordY=114\r\n";
  EXPECT_EQ(ReadFileBytes(file), fourth);
  // Two sections of 17 + 12 + 12 = 41 bytes each and the empty line's 2 bytes make 84.
  EXPECT_EQ(fourth.size(), 84u);
  EXPECT_TRUE(WriteSetting(file, "Window->Form2", "CoordX", "500"));
  EXPECT_EQ(ReadFileBytes(file),
            "[Window->Form2]\r\nCoordX=500\r\nCoordY=123\r\n\r\n[Window->Form1]\r\nCoordX=192\r\nCoordY=114\r\n");
  EXPECT_EQ(ReadSetting(file, "Window->Form1", "CoordY"), "114");
  EXPECT_EQ(ReadSetting(file, "Window->Form1", "Width"), "");
  EXPECT_EQ(ReadSetting(file, "window->form1", "CoordY"), "");
  EXPECT_FALSE(std::filesystem::exists(file + "-"));
}

// One row of the table below: the file's bytes, the arguments as passed, before any trimming, and
// the bytes expected afterwards. The name serves only to label a failure.
struct WriteCase {
  const char* name;
  std::string before;
  std::string section, key, value;
  std::string after;
};

// A key is replaced wherever its section occurs, but a first occurrence without the key gets it
// added. With k=5 for S, "[S] a=1 [T] t=1 [S] k=1" gains k=5 after a=1, and the later k=1 becomes
// k=5. The empty section starts at the top of the file even when no line stands there, so for "["
// followed by k=1, writing 3 gives k=3 both above and below the "[".
TEST(WriteSetting, GivesTheFileItsFixedShape) {
  // The literals with \x1A are split where a hex digit follows, because a hex escape takes in all
  // hex digits after it: "\x1Aa" would be the single escape 0x1AA.
  const WriteCase specs[] = {
      {"blank value removes the key, header stays", "[S]\r\nCoordX=192\r\nCoordY=114\r\n", "S", "CoordY", "   ",
       "[S]\r\nCoordX=192\r\n"},
      {"removing from a missing section appends its header alone", "[A]\r\nx=1\r\n", "B", "k", "",
       "[A]\r\nx=1\r\n[B]\r\n"},
      {"hand-edited file is trimmed", "  [A]  \r\n   x=1   \r\n\r\n\r\n \r\n[B]\r\n\r\ny=2\r\n", "B", "y", "3",
       "[A]\r\nx=1\r\n\r\n[B]\r\ny=3\r\n"},
      {"blank before = matches nothing", "[S]\r\nk =1\r\n", "S", "k", "2", "[S]\r\nk =1\r\nk=2\r\n"},
      {"key twice: both replaced", "[S]\r\nk=1\r\nk=2\r\n", "S", "k", "9", "[S]\r\nk=9\r\nk=9\r\n"},
      {"section twice: added to the first, replaced in all", "[S]\r\na=1\r\n[T]\r\nt=1\r\n[S]\r\nk=1\r\n", "S", "k",
       "5", "[S]\r\na=1\r\nk=5\r\n\r\n[T]\r\nt=1\r\n\r\n[S]\r\nk=5\r\n"},
      {"missing key added as last line of the first occurrence", "[S]\r\na=1\r\n[T]\r\nt=1\r\n[S]\r\nb=1\r\n", "S", "k",
       "5", "[S]\r\na=1\r\nk=5\r\n\r\n[T]\r\nt=1\r\n\r\n[S]\r\nb=1\r\n"},
      {"comments and lines starting with = are copied", "[S]\r\n; Kommentar \r\n=x\r\n", "S", "k", "1",
       "[S]\r\n; Kommentar\r\n=x\r\nk=1\r\n"},
      {"value with = is kept whole", "", "S", "k", "a=b=c", "[S]\r\nk=a=b=c\r\n"},
      {"arguments are trimmed", "[S]\r\nk=1\r\n", "  S ", " k  ", "  2  ", "[S]\r\nk=2\r\n"},
      {"empty existing file", "", "S", "k", "1", "[S]\r\nk=1\r\n"},
      {"lines before the first header are the empty section", "k=1\r\n[S]\r\n", "", "k", "2", "k=2\r\n[S]\r\n"},
      {"[ alone opens the empty section again", "[\r\nk=1\r\n", "", "k", "3", "k=3\r\n[\r\nk=3\r\n"},
      {"[] opens the empty section again", "[]\r\nk=1\r\n", "", "k", "4", "k=4\r\n[]\r\nk=4\r\n"},
      {"lone LF and stray CR", "[S]\nk=\r1\na=2", "S", "b", "3", "[S]\r\nk=1\r\na=2\r\nb=3\r\n"},
      {"indented 0x1A line is dropped, not made an end mark",
       "[S]\r\n \x1A"
       "a=1\r\nb=2\r\n",
       "S", "c", "3", "[S]\r\nb=2\r\nc=3\r\n"},
      {"0x1A ends the file",
       "[S]\r\na=1\r\n\x1A"
       "b=2\r\n",
       "S", "c", "3", "[S]\r\na=1\r\nc=3\r\n"},
  };
  for (const WriteCase& spec : specs) {
    SCOPED_TRACE(spec.name);
    // A new folder for each row keeps one row's files from affecting the next.
    TempDir dir;
    const std::string file = dir / "s.ini";
    WriteBytes(file, spec.before);
    EXPECT_TRUE(WriteSetting(file, spec.section, spec.key, spec.value));
    EXPECT_EQ(ReadFileBytes(file), spec.after);
    EXPECT_FALSE(std::filesystem::exists(file + "-"));
  }
}

// A blank value asks for the key's removal, yet the write still makes the file and the section's
// header.
TEST(WriteSetting, NewFileWithEmptyValueHoldsTheHeaderAlone) {
  TempDir dir;
  EXPECT_TRUE(WriteSetting(dir / "s.ini", "S", "k", " "));
  EXPECT_EQ(ReadFileBytes(dir / "s.ini"), "[S]\r\n");
}

// Unlike WriteSetting, ReadSetting takes its arguments as they are: a value written under " k  "
// is stored as k and found only as "k". Blanks at the end of a line are dropped while those after
// "=" stay, so "k=   7   " gives "   7". A header loses its last byte whatever that is, which
// makes "[S)" the section S. A section without the key does not end the search; a later one of the
// same name is looked at too.
TEST(ReadSetting, FindsTheFirstMatchingLine) {
  struct {
    const char* name;
    std::string file;
    std::string section, key;
    std::string value;
  } specs[] = {
      {"first of two lines", "[S]\r\nk=1\r\nk=2\r\n", "S", "k", "1"},
      {"first section that holds it", "[S]\r\na=1\r\n[S]\r\nk=2\r\n", "S", "k", "2"},
      {"blanks after = stay", "[S]\r\nk=   7   \r\n", "S", "k", "   7"},
      {"value with =", "[S]\r\nk=a=b\r\n", "S", "k", "a=b"},
      {"blank before =", "[S]\r\nk =1\r\n", "S", "k", ""},
      {"arguments not trimmed", "[S]\r\nk=1\r\n", " S", "k", ""},
      {"key not trimmed", "[S]\r\nk=1\r\n", "S", "k ", ""},
      {"case counts", "[S]\r\nK=1\r\n", "S", "k", ""},
      {"comment ignored", "[S]\r\nk\r\nk=1\r\n", "S", "k", "1"},
      {"line after 0x1A unseen", "[S]\r\n\x1Ak=1\r\n", "S", "k", ""},
      {"0x1A inside a line is kept", "[S]\r\nk=a\x1A\r\n", "S", "k", "a\x1A"},
      {"empty section", "k=1\r\n", "", "k", "1"},
      {"[ alone opens the empty section", "[T]\r\nk=0\r\n[\r\nk=1\r\n", "", "k", "1"},
      {"header ending in another byte", "[S)\r\nk=1\r\n", "S", "k", "1"},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    TempDir dir;
    WriteBytes(dir / "s.ini", spec.file);
    EXPECT_EQ(ReadSetting(dir / "s.ini", spec.section, spec.key), spec.value);
  }
}

// Neither case raises an error, so a caller cannot tell a file that is not there from a key
// without a value.
TEST(ReadSetting, MissingFileOrDirectoryGivesEmptyText) {
  TempDir dir;
  EXPECT_EQ(ReadSetting(dir / "missing.ini", "S", "k"), "");
  EXPECT_EQ(ReadSetting(dir.MakeDir("dir.ini"), "S", "k"), "");
}

TEST(WriteSetting, DirectoryWhereTheFileShouldBeReturnsFalse) {
  TempDir dir;
  const std::string file = dir.MakeDir("s.ini");
  EXPECT_FALSE(WriteSetting(file, "S", "k", "1"));
  // The directory must survive; a save that cleared the name first would have removed it.
  EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST(WriteSetting, TemporaryNameTakenByADirectoryReturnsFalse) {
  TempDir dir;
  const std::string file = dir.WriteFile("s.ini", "[S]\r\nk=1\r\n");
  // The new content goes to this name first. With a directory in the way the save has to give up
  // before it touches s.ini, which therefore keeps k=1.
  dir.MakeDir("s.ini-");
  EXPECT_FALSE(WriteSetting(file, "S", "k", "2"));
  EXPECT_EQ(ReadFileBytes(file), "[S]\r\nk=1\r\n");
}

TEST(WriteSetting, LinkPlantedAtTheTemporaryNameIsNeverFollowed) {
  TempDir dir;
  const std::string victim = dir.WriteFile("victim.txt", "do not touch");
  const std::string file = dir.WriteFile("s.ini", "[S]\r\nk=1\r\n");
  // Opening s.ini- through this link would overwrite victim.txt with the settings, so the victim's
  // content is checked as well as the settings file's.
  dir.MakeSymlink(victim, "s.ini-");
  EXPECT_TRUE(WriteSetting(file, "S", "k", "2"));
  EXPECT_EQ(ReadFileBytes(victim), "do not touch");
  EXPECT_EQ(ReadFileBytes(file), "[S]\r\nk=2\r\n");
}

TEST(WriteSetting, LeftoverTemporaryFileIsReplaced) {
  TempDir dir;
  const std::string file = dir.WriteFile("s.ini", "[S]\r\nk=1\r\n");
  // These 23 bytes are longer than the 10 bytes of the new content, so a leftover that was reused
  // without being cut short would show as stale text at the end.
  dir.WriteFile("s.ini-", "stale stale stale stale");
  EXPECT_TRUE(WriteSetting(file, "S", "k", "2"));
  EXPECT_EQ(ReadFileBytes(file), "[S]\r\nk=2\r\n");
  EXPECT_FALSE(std::filesystem::exists(file + "-"));
}

// A settings file whose write bits are all off is kept, whoever saves it:
// the save raises "File access denied" and leaves no temporary file, for
// nothing would ever read it. The test's own process runs as root in CI,
// where the kernel would let it write; the unprivileged user is refused by
// the mode bits alone too.
TEST(WriteSetting, ReadOnlyFileRaisesAccessDeniedKeepsItsContentAndLeavesNoTemporaryFile) {
  TempDir dir;
  // The unprivileged user may make files in this folder, so the refusal further down comes from
  // the file's own 0444 and not from the folder.
  chmod(dir.Path().c_str(), 0777);
  const std::string file = dir.WriteFile("s.ini", "[S]\r\nk=1\r\n");
  chmod(file.c_str(), 0444);
  try {
    WriteSetting(file, "S", "k", "2");
    FAIL() << "no error raised";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.ErrorCode(), 5);
    EXPECT_STREQ(error.what(), "File access denied");
  }
  EXPECT_EQ(ReadFileBytes(file), "[S]\r\nk=1\r\n");
  EXPECT_FALSE(std::filesystem::exists(file + "-"));
  EXPECT_EQ(ReadSetting(file, "S", "k"), "1");

  // The checks above need no second user and come first, so without root only the rest is skipped
  // and an earlier failure still counts.
  if (!testing::RunningAsRoot()) GTEST_SKIP() << "needs root to switch to an unprivileged user";
  const std::string tool = testing::CopyProgramInto(dir.Path(), ZWIRNEL_SETTINGS_TOOL);
  const auto write = testing::RunCommand({tool, "write", file, "S", "k", "3"}, true);
  // The helper exits with 3 when it caught an error; a plain true or false would come with exit
  // code 0.
  EXPECT_EQ(write.exitCode, 3);
  EXPECT_EQ(write.out, "EInOutError 5: File access denied\n");
  EXPECT_EQ(ReadFileBytes(file), "[S]\r\nk=1\r\n");
  EXPECT_FALSE(std::filesystem::exists(file + "-"));
}

TEST(WriteSetting, KeepsThePermissionsOfTheSettingsFile) {
  TempDir dir;
  const std::string file = dir.WriteFile("s.ini", "[S]\r\nk=1\r\n");
  // The file that takes over the name is a newly made one, so its mode has to be carried over from
  // the old file. 0600 differs from the usual 0644 of a new file, which makes a lost mode visible.
  chmod(file.c_str(), 0600);
  EXPECT_TRUE(WriteSetting(file, "S", "k", "2"));
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  // The mask removes the file type bits that st_mode holds beside the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(SettingsFile, RepeatedWriteLeavesTheFileByteIdentical) {
  TempDir dir;
  const std::string file = dir.WriteFile("s.ini", " [A] \r\n\r\nx=1\r\n[B]\r\ny=2\r\n");
  ASSERT_TRUE(WriteSetting(file, "B", "z", "3"));
  // The first write tidies the hand-edited text, so the comparison starts from its result. Section
  // B is already there, and the empty line before it comes at once; with a section made by the
  // first write, the second would still add that line.
  const std::string once = ReadFileBytes(file);
  ASSERT_TRUE(WriteSetting(file, "B", "z", "3"));
  ASSERT_TRUE(WriteSetting(file, "B", "z", "3"));
  EXPECT_EQ(ReadFileBytes(file), once);
}

// Counts the entries of /proc/self/fd. The descriptor that the listing itself opens is counted
// too, but equally in each call, so differences between two counts are exact.
size_t OpenFileCount() {
  return static_cast<size_t>(
      std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator()));
}

TEST(WriteSetting, ClosesEveryFileOnEveryPath) {
  TempDir dir;
  const size_t before = OpenFileCount();
  const std::string readOnly = dir.WriteFile("ro.ini", "[S]\r\nk=1\r\n");
  chmod(readOnly.c_str(), 0444);
  // One count at the end covers all the calls from here on: a raised error, a blocked temporary
  // name, a directory, a new file and a read. A descriptor left open by one of them makes the
  // count too high.
  EXPECT_THROW(WriteSetting(readOnly, "S", "k", "2"), EInOutError);
  const std::string blocked = dir.WriteFile("b.ini", "[S]\r\n");
  dir.MakeDir("b.ini-");
  EXPECT_FALSE(WriteSetting(blocked, "S", "k", "2"));
  EXPECT_FALSE(WriteSetting(dir.MakeDir("d.ini"), "S", "k", "2"));
  EXPECT_TRUE(WriteSetting(dir / "new.ini", "S", "k", "2"));
  EXPECT_EQ(ReadSetting(dir / "new.ini", "S", "k"), "2");
  EXPECT_EQ(OpenFileCount(), before);
}

// A settings file that is a link is read and rewritten at its target; the
// link stays, and the target's permissions decide.
TEST(WriteSetting, LinkedSettingsFileIsWrittenAtItsTarget) {
  TempDir dir;
  // The target lies in another folder than the link, so a temporary file could be left beside
  // either of them; both places are checked.
  const std::string target = dir.WriteFile("echt/s.ini", "[S]\r\nk=1\r\n");
  const std::string link = dir.MakeSymlink(target, "s.ini");
  ASSERT_TRUE(WriteSetting(link, "S", "k", "2"));
  EXPECT_EQ(ReadSetting(link, "S", "k"), "2");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFileBytes(target), "[S]\r\nk=2\r\n");
  EXPECT_FALSE(std::filesystem::exists(link + "-"));
  EXPECT_FALSE(std::filesystem::exists(target + "-"));

  chmod(target.c_str(), 0444);
  try {
    WriteSetting(link, "S", "k", "3");
    // Records the failure without leaving the test, so the checks on link and target below still
    // run.
    ADD_FAILURE() << "a read-only target was written";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.ErrorCode(), 5);
    EXPECT_STREQ(error.what(), "File access denied");
  }
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFileBytes(target), "[S]\r\nk=2\r\n");
  EXPECT_FALSE(std::filesystem::exists(target + "-"));
  EXPECT_FALSE(std::filesystem::exists(link + "-"));
}

TEST(WriteSetting, LinkToADirectoryGivesFalseAndChangesNothing) {
  TempDir dir;
  dir.MakeDir("ordner");
  const std::string link = dir.MakeSymlink(dir / "ordner", "s.ini");
  EXPECT_FALSE(WriteSetting(link, "S", "k", "1"));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  // Shows that neither the settings nor a temporary file was put inside the directory the link
  // leads to.
  EXPECT_TRUE(std::filesystem::is_empty(dir / "ordner"));
  EXPECT_FALSE(std::filesystem::exists(link + "-"));
  EXPECT_EQ(ReadSetting(link, "S", "k"), "");
}

// A link that leads nowhere yet is written at its target, which the write
// makes; links in a circle give false and stay as they are.
TEST(WriteSetting, ADanglingLinkGetsItsTargetAndALoopGivesFalse) {
  TempDir dir;
  // A relative target counts from the link's own folder, not from the working directory, so the
  // write has to make echt.ini beside the link.
  const std::string dangling = dir.MakeSymlink("echt.ini", "s.ini");
  ASSERT_TRUE(WriteSetting(dangling, "S", "k", "1"));
  EXPECT_TRUE(std::filesystem::is_symlink(dangling));
  EXPECT_EQ(ReadFileBytes(dir / "echt.ini"), "[S]\r\nk=1\r\n");
  // A link to itself is the shortest circle. The check below uses is_symlink because that looks at
  // the link itself instead of following it.
  const std::string loop = dir.MakeSymlink("kreis.ini", "kreis.ini");
  EXPECT_FALSE(WriteSetting(loop, "S", "k", "1"));
  EXPECT_TRUE(std::filesystem::is_symlink(loop));
  EXPECT_FALSE(std::filesystem::exists(dir / "kreis.ini-"));
}

// A write that fails for want of room removes its temporary file, whether
// the settings file is rewritten or made new; nothing but what was there is
// left.
TEST(WriteSetting, AFailedWriteLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string old = dir.WriteFile("alt.ini", "[S]\r\nk=1\r\n");
  for (const std::string& file : {old, dir / "neu.ini"}) {
    SCOPED_TRACE(file);
    // The size limit holds for a whole process, so it is set in a child and the test's own process
    // can go on writing files. The child leaves through _exit, which runs no destructors and no
    // exit handlers; the folder and the test run belong to the parent.
    const pid_t child = fork();
    if (child == 0) {
      // A file size limit of 0 bytes stands for a full disk.
      signal(SIGXFSZ, SIG_IGN);
      // With SIGXFSZ ignored, a write beyond the limit fails with an error instead of ending the
      // process, so the save's own cleanup gets to run.
      const rlimit limit{0, 0};
      setrlimit(RLIMIT_FSIZE, &limit);
      try {
        WriteSetting(file, "S", "k", "2");
      } catch (const EInOutError&) {
        _exit(0);
      }
      _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "EInOutError expected";
    EXPECT_FALSE(std::filesystem::exists(file + "-"));
  }
  EXPECT_EQ(ReadFileBytes(old), "[S]\r\nk=1\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "neu.ini"));
}

// A FIFO or a device at the settings file's name is refused at once, as a
// file that cannot be opened, instead of blocking or reading without end.
TEST(SettingsFile, FileThatIsNoRegularFileIsNeverWaitedOn) {
  TempDir dir;
  const std::string fifo = dir / "fifo.ini";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::string device = dir.MakeSymlink("/dev/zero", "zero.ini");
  for (const std::string& file : {fifo, device}) {
    SCOPED_TRACE(file);
    try {
      ReadSetting(file, "S", "k");
      ADD_FAILURE() << "read what is no regular file";
    } catch (const EInOutError& error) {
      EXPECT_STREQ(error.what(), "File access denied");
    }
    // What makes a read raise an error makes a write give false.
    EXPECT_FALSE(WriteSetting(file, "S", "k", "1"));
  }
  EXPECT_FALSE(std::filesystem::exists(fifo + "-"));
}

// Runs a helper program that reads or writes a setting as an unprivileged
// user, on a file that user may not read.
TEST(SettingsFile, FileThatCannotBeReadAsAnUnprivilegedUser) {
  if (!testing::RunningAsRoot()) GTEST_SKIP() << "needs root to switch to an unprivileged user";
  TempDir dir;
  // The user could replace s.ini in this open folder without being able to read it, and the other
  // settings in it would be lost. The write must give false instead.
  chmod(dir.Path().c_str(), 0777);
  const std::string file = dir.WriteFile("s.ini", "[S]\r\nk=1\r\n");
  chmod(file.c_str(), 0600);
  const std::string tool = testing::CopyProgramInto(dir.Path(), ZWIRNEL_SETTINGS_TOOL);
  const auto read = testing::RunCommand({tool, "read", file, "S", "k"}, true);
  EXPECT_EQ(read.exitCode, 3);
  EXPECT_EQ(read.out, "EInOutError 5: File access denied\n");
  const auto write = testing::RunCommand({tool, "write", file, "S", "k", "2"}, true);
  // Not being able to read the file is an ordinary false with exit code 0, unlike the read-only
  // file, where the write raises an error.
  EXPECT_EQ(write.exitCode, 0);
  EXPECT_EQ(write.out, "false\n");
  EXPECT_EQ(ReadFileBytes(file), "[S]\r\nk=1\r\n");
  EXPECT_FALSE(std::filesystem::exists(file + "-"));
}

}  // namespace
}  // namespace zwirnel
