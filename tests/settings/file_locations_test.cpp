#include "settings/file_locations.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/files/file_system.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace zwirnel {
namespace {

TEST(FileLocations, ReplaceTheExecutablesExtension) {
  struct {
    const char* executable;
    const char* settings;
    const char* sourceList;
  } specs[] = {
      {"/opt/zw/Finder.exe", "/opt/zw/Finder.ini", "/opt/zw/Finder.SRC"},
      {"/opt/my.tools/zwirnel", "/opt/my.tools/zwirnel.ini", "/opt/my.tools/zwirnel.SRC"},
      {"/usr/bin/zwirnel", "/usr/bin/zwirnel.ini", "/usr/bin/zwirnel.SRC"},
      {"/a/b.c.d", "/a/b.c.ini", "/a/b.c.SRC"},
      {"/a/.zwirnel", "/a/.zwirnel.ini", "/a/.zwirnel.SRC"},
      {"/a/zwirnel.", "/a/zwirnel.ini", "/a/zwirnel.SRC"},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.executable);
    EXPECT_EQ(SettingsFileNameFor(spec.executable), spec.settings);
    EXPECT_EQ(SourceListFileNameFor(spec.executable), spec.sourceList);
  }
}

TEST(FileLocations, LieNextToTheRunningExecutable) {
  EXPECT_EQ(SettingsFileName(), ExecutablePath() + ".ini");
  EXPECT_EQ(SourceListFileName(), ExecutablePath() + ".SRC");
}

// Where the two files are kept, decided for an unprivileged user: beside
// the executable when its folder is writable or the file is there, else in
// the user's configuration folder.
TEST(FileLocations, FallBackToTheUsersConfigFolderWhenTheFolderIsNotWritable) {
  if (!testing::RunningAsRoot()) GTEST_SKIP() << "needs root to switch to an unprivileged user";
  testing::TempDir dir;
  const std::string tool = testing::CopyProgramInto(dir.Path(), ZWIRNEL_SETTINGS_TOOL);
  const std::string open = dir.MakeDir("offen"), closed = dir.MakeDir("zu");
  chmod(open.c_str(), 0777);
  const std::string existing = dir.WriteFile("zu/da.ini");
  const std::string home = dir.MakeDir("heim"), config = dir.MakeDir("konfig");
  struct {
    const char* name;
    std::string configHome;
    std::string file;
    std::string kept;
  } specs[] = {
      {"writable folder", config, open + "/zwirnel.ini", open + "/zwirnel.ini"},
      {"folder not writable", config, closed + "/zwirnel.SRC", config + "/zwirnel/zwirnel.SRC"},
      {"not writable, no XDG_CONFIG_HOME", "", closed + "/zwirnel.ini", home + "/.config/zwirnel/zwirnel.ini"},
      {"not writable, relative XDG_CONFIG_HOME", "konfig", closed + "/zwirnel.ini",
       home + "/.config/zwirnel/zwirnel.ini"},
      {"not writable, but the file is there", config, existing, existing},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    const auto result = testing::RunCommand(
        {"env", "HOME=" + home, "XDG_CONFIG_HOME=" + spec.configHome, tool, "where", spec.file}, true);
    EXPECT_EQ(result.out, spec.kept + "\n");
  }
}

// Below /usr, which the package manager owns, nothing is ever written, not
// even by root, who may write there: the files lie in the user's
// configuration folder.
TEST(FileLocations, NeverBelowTheFoldersOfThePackageManager) {
  testing::TempDir dir;
  const std::string config = dir.MakeDir("konfig");
  for (const std::string file : {"/usr/bin/zwirnel-nirgends.ini", "/usr/local/bin/zwirnel-nirgends.SRC"}) {
    SCOPED_TRACE(file);
    const auto result = testing::RunCommand({"env", "XDG_CONFIG_HOME=" + config, ZWIRNEL_SETTINGS_TOOL, "where", file});
    EXPECT_EQ(result.out, config + "/zwirnel/" + file.substr(file.rfind('/') + 1) + "\n");
  }
}

// The folder browser opens in the program's folder only where the program
// keeps its files beside it; a program below /usr (as the package installs
// it), or in a folder the user may not write, has it open in the user's
// home. Below /usr that holds for root too.
TEST(FileLocations, FolderBrowserOpensWhereTheUserKeepsThings) {
  if (!testing::RunningAsRoot()) GTEST_SKIP() << "needs root to switch to an unprivileged user";
  testing::TempDir dir;
  const std::string tool = testing::CopyProgramInto(dir.Path(), ZWIRNEL_SETTINGS_TOOL);
  const std::string open = dir.MakeDir("offen"), closed = dir.MakeDir("zu");
  chmod(open.c_str(), 0777);
  const std::string home = dir.MakeDir("heim");
  struct {
    const char* name;
    std::string executable;
    bool asUnprivileged;
    std::string start;
  } specs[] = {
      {"installed by the package", "/usr/bin/zwirnel", false, home},
      {"installed for everybody", "/usr/local/bin/zwirnel", false, home},
      {"below /usr, for a user", "/usr/bin/zwirnel", true, home},
      {"a folder the user may write", open + "/zwirnel", true, open + "/"},
      {"a folder the user may not write", closed + "/zwirnel", true, home},
      {"root's own folder", closed + "/zwirnel", false, closed + "/"},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    const auto result =
        testing::RunCommand({"env", "HOME=" + home, tool, "browse-from", spec.executable}, spec.asUnprivileged);
    EXPECT_EQ(result.out, spec.start + "\n");
  }
}

TEST(FileLocations, FoldersForAFileAreCreatedForTheUserAlone) {
  testing::TempDir dir;
  CreateFoldersFor(dir / "konfig/zwirnel/zwirnel.ini");
  struct stat info {};
  ASSERT_EQ(stat((dir / "konfig/zwirnel").c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_FALSE(std::filesystem::exists(dir / "konfig/zwirnel/zwirnel.ini"));
}

// Run in a copy of this test program, which replaces its own executable, as
// a package upgrade does, and must still name the same files.
TEST(FileLocations, StayTheSameWhenTheExecutableIsReplaced) {
  if (std::getenv("ZWIRNEL_REPLACE_SELF") == nullptr) {
    testing::TempDir dir;
    const std::string copy = testing::CopyProgramInto(dir.Path(), ExecutablePath());
    const auto result = testing::RunCommand(
        {"env", "ZWIRNEL_REPLACE_SELF=1", copy, "--gtest_filter=FileLocations.StayTheSameWhenTheExecutableIsReplaced"});
    EXPECT_EQ(result.exitCode, 0) << result.out;
    return;
  }
  const std::string settings = SettingsFileName();
  const std::string sourceList = SourceListFileName();
  const std::string self = std::filesystem::read_symlink("/proc/self/exe");
  std::ofstream(self + ".neu") << "#!/bin/sh\n";
  std::filesystem::rename(self + ".neu", self);
  ASSERT_NE(std::filesystem::read_symlink("/proc/self/exe"), self);
  EXPECT_EQ(SettingsFileName(), settings);
  EXPECT_EQ(SourceListFileName(), sourceList);
}

}  // namespace
}  // namespace zwirnel
