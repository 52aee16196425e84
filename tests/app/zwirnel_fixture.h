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
  // Puts a socket where the file should be: it exists, but nobody, root
  // included, can open it.
  static void MakeUnopenable(const std::string& path);

  // The log's lines after the banner.
  static std::vector<std::string> ReportLines();
  // Saves a picture of widget into the build tree for review.
  static void SavePicture(QWidget* widget, const std::string& fileName);

  std::unique_ptr<TApplication> application_;
};

}  // namespace zwirnel::testing
