/*
 * Gives each test a freshly started program and clears up after it. Stored files go before the
 * windows start, so that start-up finds none, and again once the windows are gone. application_
 * owns the running program, while the tests reach its forms through global pointers.
 */
#include "zwirnel_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <fstream>

#include "platform/files/file_system.h"
#include "settings/file_locations.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace zwirnel::testing {

namespace {

void RemoveStoredFiles() {
  for (const std::string& path : {SourceListFileName(), SettingsFileName(), SettingsFileName() + "-"}) {
    std::error_code ignored;
    // A test may leave a file without permissions, so they are given back first. Errors are
    // ignored because a path may not exist.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path, ignored);
  }
}

}  // namespace

void ZwirnelTest::SetUp() {
  RemoveStoredFiles();
  StartUpAgain();
}

void ZwirnelTest::StartUpAgain() {
  application_ = std::make_unique<TApplication>();
  StartUp(*application_);
}

void ZwirnelTest::TearDown() {
  ShutDown();
  RemoveStoredFiles();
}

void ZwirnelTest::ShutDown() {
  application_.reset();
  // These would otherwise point at destroyed forms.
  Form1 = nullptr;
  Form2 = nullptr;
  FMueber = nullptr;
}

std::string ZwirnelTest::SourceList() { return SourceListFileName(); }

std::string ZwirnelTest::Settings() { return SettingsFileName(); }

void ZwirnelTest::WriteSourceList(const std::vector<std::string>& entries) {
  std::ofstream file(SourceList(), std::ios::binary);
  for (const std::string& entry : entries) file << entry << "\r\n";
}

bool ZwirnelTest::RanAsUnprivilegedUser() {
  // The child does not run as root, gets false here and goes on with the body, so this nests only
  // once. A failed child still gives true; the EXPECT below records the failure.
  if (!RunningAsRoot()) return false;
  TempDir dir;
  // Lets the other user write the stored files beside the copied program.
  chmod(dir.Path().c_str(), 0777);
  const std::string program = CopyProgramInto(dir.Path(), ExecutablePath());
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
  const CommandResult result = RunCommand({program, filter}, /*asUnprivileged=*/true);
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  return true;
}

std::vector<std::string> ZwirnelTest::ReportLines() {
  std::vector<std::string> lines;
  // With seven lines or fewer in the log the result is empty.
  for (int i = 7; i < Form1->Memo1->Count(); ++i) lines.push_back(Form1->Memo1->Line(i));
  return lines;
}

void ZwirnelTest::SavePicture(QWidget* widget, const std::string& fileName) {
  QApplication::processEvents();
  const char* buildDir = std::getenv("ZWIRNEL_BUILD_DIR");
  const std::string directory = buildDir != nullptr ? buildDir : std::filesystem::temp_directory_path().string();
  const std::string path = directory + "/" + fileName;
  EXPECT_TRUE(widget->grab().save(QString::fromStdString(path))) << path;
}

}  // namespace zwirnel::testing
