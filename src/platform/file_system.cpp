/*
 * Answers questions about paths with a system call or a string search, reporting failure as false
 * or an empty string.
 */
#include "file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace zwirnel {

bool FileExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::string ExecutablePath() {
  std::vector<char> buffer(4096);
  for (;;) {
    // readlink does not report truncation, so a result that fills the buffer may be cut: 4096
    // bytes grow to 8192 and it is read again.
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    if (static_cast<size_t>(length) < buffer.size()) return std::string(buffer.data(), length);
    buffer.resize(buffer.size() * 2);
  }
}

std::string ExtractFilePath(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace zwirnel
