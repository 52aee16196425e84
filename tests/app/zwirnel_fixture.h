#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "about/ueber_fm.h"
#include "app/startup.h"
#include "app/unit1.h"
#include "sources/unit2.h"

namespace zwirnel::testing {

// Starts the program's windows as start-up does, with no source list and no
// settings file beside the test program, and removes both afterwards.
class ZwirnelTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the windows again, keeping the files beside the program.
  void StartUpAgain();
  // Ends the program as the shutdown does: forms hidden and destroyed.
  void ShutDown();

  static std::string SourceList();
  static std::string Settings();
  static void WriteSourceList(const std::vector<std::string>& entries);

  // For a case that needs the kernel to refuse a file by its permissions:
  // as root, runs this very case again as an unprivileged user, from a copy
  // of the test program in a directory that user may write, and returns
  // true when the caller should stop because that run has done the case and
  // passed. Otherwise returns false and the caller goes on in-process.
  bool RanAsUnprivilegedUser();

  // The log's lines after the banner.
  static std::vector<std::string> ReportLines();
  // Saves a picture of widget into the build tree for review.
  static void SavePicture(QWidget* widget, const std::string& fileName);

  std::unique_ptr<TApplication> application_;
};

}  // namespace zwirnel::testing
