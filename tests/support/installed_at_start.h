#pragma once

#include <gtest/gtest.h>

namespace zwirnel::testing {

// Runs install before the first test, as the program's start-up does
// before its first window: for what a control's tests need installed.
class InstalledAtStart : public ::testing::Environment {
 public:
  explicit InstalledAtStart(void (*install)()) : install_(install) {}
  void SetUp() override { install_(); }

 private:
  void (*install_)();
};

}  // namespace zwirnel::testing
