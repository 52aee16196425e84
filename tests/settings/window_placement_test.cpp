/*
 * Checks the round trip of a window's position through the settings file: saving writes the edges
 * under the window's name, and loading falls back to the window's current edge when nothing usable
 * is stored.
 */
#include "settings/window_placement.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "settings/file_locations.h"
#include "support/temp_dir.h"

namespace zwirnel {
namespace {

// The placement functions accept this type although only this test knows it, so they rely on its
// members and not on a window class.
struct FakeWindow {
  std::string name;
  int32_t left, top;
  const std::string& Name() const { return name; }
  int32_t Left() const { return left; }
  int32_t Top() const { return top; }
  void SetLeft(int32_t value) { left = value; }
  void SetTop(int32_t value) { top = value; }
};

// The only case in this program that uses the settings file beside it.
TEST(WindowPlacement, StoresAndRestoresEdgesAndTakesZeroAsUnstored) {
  // A file left by an earlier run would supply stored edges and spoil the fallback check that
  // follows.
  std::filesystem::remove(SettingsFileName());
  EXPECT_EQ(LoadWindowLeft(FakeWindow{"Form1", 192, 114}), 192);
  SaveWindowPos(FakeWindow{"Form1", -40, -3});
  SaveWindowPos(FakeWindow{"FMueber", 0, 7});
  EXPECT_EQ(testing::ReadFileBytes(SettingsFileName()),
            "[Window->Form1]\r\nCoordX=-40\r\nCoordY=-3\r\n\r\n[Window->FMueber]\r\nCoordX=0\r\nCoordY=7\r\n");
  EXPECT_EQ(LoadWindowLeft(FakeWindow{"Form1", 192, 114}), -40);
  EXPECT_EQ(LoadWindowTop(FakeWindow{"Form1", 192, 114}), -3);
  EXPECT_EQ(LoadWindowLeft(FakeWindow{"FMueber", 208, 254}), 208) << "a stored 0 counts as no value";
  EXPECT_EQ(LoadWindowTop(FakeWindow{"FMueber", 208, 254}), 7);
  FakeWindow restored{"Form1", 192, 114};
  RestoreWindowPos(restored);
  EXPECT_EQ(restored.left, -40);
  EXPECT_EQ(restored.top, -3);
  std::filesystem::remove(SettingsFileName());
}

}  // namespace
}  // namespace zwirnel
