#pragma once

#include <string>
#include <string_view>

namespace zwirnel::testing {

// A fresh directory below the system's temporary directory, removed with
// everything in it when the object goes. Relative paths name places in it.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  // The directory's path, without a trailing "/".
  const std::string& Path() const { return path_; }

  // Path() + "/" + relative.
  std::string operator/(std::string_view relative) const;

  // Creates a file holding content, and the directories above it.
  std::string WriteFile(std::string_view relative, std::string_view content = {}) const;
  std::string MakeDir(std::string_view relative) const;
  std::string MakeSymlink(std::string_view target, std::string_view relative) const;

 private:
  std::string path_;
};

// The whole content of a file; fails the test when it cannot be read.
std::string ReadFileBytes(const std::string& path);

}  // namespace zwirnel::testing
