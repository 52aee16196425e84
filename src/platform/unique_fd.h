#pragma once

#include <unistd.h>

namespace zwirnel {

// Owns one file descriptor and closes it when it goes out of scope.
class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Close(); }

  // Closes what was held and takes fd.
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }

  explicit operator bool() const { return fd_ >= 0; }
  int get() const { return fd_; }

  // Closes now; returns what close() returned (0 when nothing was open).
  int Close() {
    if (fd_ < 0) return 0;
    const int result = close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

}  // namespace zwirnel
