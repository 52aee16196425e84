#pragma once

#include <string>

#include "exceptions.h"

namespace zwirnel {

// The I/O error of text-file input and output. Its code follows the
// platform's numbering: 2 file not found, 3 invalid filename, 4 too many open
// files, 5 access denied, 100 read beyond end of file, 101 disk full,
// 106 invalid numeric input; other codes are shown by number.
class EInOutError : public Exception {
 public:
  explicit EInOutError(int code);

  // The error for the errno value of a failed system call.
  static EInOutError FromErrno(int errnoValue);

  int ErrorCode() const { return code_; }

 private:
  int code_;
};

// The code of EInOutError that stands for an errno value.
int IoErrorCode(int errnoValue);

// The message of EInOutError for a code.
std::string IoErrorMessage(int code);

}  // namespace zwirnel
