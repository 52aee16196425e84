#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/unprivileged.h"

namespace zwirnel::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "zwirnel-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  // Readable by everybody, so a case can run as an unprivileged user.
  chmod(path_.c_str(), 0755);
}

// chmod and rm walk through descriptors, so they also clear away trees far
// deeper than a path may be long, and folders a case made unreadable.
TempDir::~TempDir() {
  RunCommand({"chmod", "-R", "u+rwx", "--", path_});
  RunCommand({"rm", "-rf", "--", path_});
}

std::string TempDir::operator/(std::string_view relative) const { return path_ + "/" + std::string(relative); }

std::string TempDir::WriteFile(std::string_view relative, std::string_view content) const {
  const std::string path = *this / relative;
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

std::string TempDir::MakeDir(std::string_view relative) const {
  const std::string path = *this / relative;
  fs::create_directories(path);
  return path;
}

std::string TempDir::MakeSymlink(std::string_view target, std::string_view relative) const {
  const std::string path = *this / relative;
  fs::create_directories(fs::path(path).parent_path());
  fs::create_symlink(std::string(target), path);
  return path;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace zwirnel::testing
