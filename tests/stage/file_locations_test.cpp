#include "stage/file_locations.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"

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

}  // namespace
}  // namespace zwirnel
