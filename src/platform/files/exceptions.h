#pragma once

#include <stdexcept>
#include <string>

namespace zwirnel {

// Base of every error the platform layer raises; the message is what the
// default error display shows.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that exists could not be opened for reading.
class EFOpenError : public Exception {
 public:
  explicit EFOpenError(const std::string& path) : Exception("Cannot open file " + path) {}
};

// A file could not be created or emptied for writing.
class EFCreateError : public Exception {
 public:
  explicit EFCreateError(const std::string& path) : Exception("Cannot create file " + path) {}
};

// Data could not all be written to an open file.
class EWriteError : public Exception {
 public:
  EWriteError() : Exception("Stream write error") {}
};

// Data could not be read from an open file.
class EReadError : public Exception {
 public:
  EReadError() : Exception("Stream read error") {}
};

// The system refused what the work needs (memory, file descriptors, a
// thread) even after the work made do with less; the message names what was
// refused and for what.
class ResourcesExhausted : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace zwirnel
