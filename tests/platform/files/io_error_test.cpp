/*
 * Checks two mappings of file errors: from a code to the text what() gives, and from an errno
 * value to a code. A code without a text of its own falls back to "I/O error" and its number, as
 * 32 and 1117 do.
 */
#include "platform/files/io_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace zwirnel {
namespace {

TEST(EInOutError, MessageOfEachCode) {
  struct {
    int code;
    const char* message;
  } specs[] = {
      {2, "File not found"},
      {3, "Invalid filename"},
      {4, "Too many open files"},
      {5, "File access denied"},
      {100, "Read beyond end of file"},
      {101, "Disk full"},
      {106, "Invalid numeric input"},
      {32, "I/O error 32"},
      {1117, "I/O error 1117"},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.code);
    const EInOutError error(spec.code);
    EXPECT_EQ(error.ErrorCode(), spec.code);
    EXPECT_STREQ(error.what(), spec.message);
  }
}

TEST(EInOutError, CodeOfSystemErrors) {
  EXPECT_EQ(IoErrorCode(ENOENT), 2);
  EXPECT_EQ(IoErrorCode(ENOTDIR), 3);
  EXPECT_EQ(IoErrorCode(EMFILE), 4);
  EXPECT_EQ(IoErrorCode(EACCES), 5);
  EXPECT_EQ(IoErrorCode(ELOOP), 5);
  EXPECT_EQ(IoErrorCode(ENOSPC), 101);
  // Which code EIO gets is left open here; any value but 5 passes.
  EXPECT_NE(IoErrorCode(EIO), 5) << "a device error must not read as access denied";
}

}  // namespace
}  // namespace zwirnel
