/*
 * Turns the errno of a failed system call into a platform error code and that code into the
 * exception's message, so EROFS becomes 5 and then "File access denied".
 */
#include "io_error.h"

#include <cerrno>

namespace zwirnel {

namespace {

// The code the platform reports for a device error; errno's own EIO (5)
// would read as "File access denied".
constexpr int kDeviceError = 1117;

}  // namespace

int IoErrorCode(int errnoValue) {
  switch (errnoValue) {
    case ENOENT: return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ELOOP:
    case EEXIST:
    case ETXTBSY: return 5;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return 101;
    case EIO: return kDeviceError;
    // An errno without a case above keeps its own number as the code.
    default: return errnoValue;
  }
}

std::string IoErrorMessage(int code) {
  switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 100: return "Read beyond end of file";
    case 101: return "Disk full";
    case 106: return "Invalid numeric input";
    // This also serves kDeviceError, which reads "I/O error 1117".
    default: return "I/O error " + std::to_string(code);
  }
}

EInOutError::EInOutError(int code) : Exception(IoErrorMessage(code)), code_(code) {}

// Pass errno on before any other call can change it, as both the code and the message derive from
// it.
EInOutError EInOutError::FromErrno(int errnoValue) { return EInOutError(IoErrorCode(errnoValue)); }

}  // namespace zwirnel
