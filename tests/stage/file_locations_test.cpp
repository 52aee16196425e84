/*
 * Checks how the settings file and the source list get their names from the executable's path,
 * first for given paths and then for the running program. The last test starts a copy of this
 * program that replaces its own executable and asks for the names again.
 */
#include "stage/file_locations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/file_system.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace zwirnel {
namespace {

// Only a dot in the last part of the path counts, and not one that begins the name: my.tools stays
// whole and .zwirnel gains .ini. A final dot is an empty extension, so "zwirnel." becomes
// zwirnel.ini.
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

// Run in a copy of this test program, which replaces its own executable, as
// a package upgrade does, and must still name the same files.
TEST(FileLocations, StayTheSameWhenTheExecutableIsReplaced) {
  // Without the variable this is the parent, which starts the copy and judges its exit code; with
  // it, the copy itself.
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
  // Linux marks the path of a replaced executable as deleted in this link. Without that change the
  // checks below would prove nothing.
  ASSERT_NE(std::filesystem::read_symlink("/proc/self/exe"), self);
  EXPECT_EQ(SettingsFileName(), settings);
  EXPECT_EQ(SourceListFileName(), sourceList);
}

}  // namespace
}  // namespace zwirnel
