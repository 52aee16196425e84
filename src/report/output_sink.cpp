#include "output_sink.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "platform/files/unique_fd.h"

namespace zwirnel {

OutputError::OutputError(int error) : std::runtime_error(std::strerror(error)), error_(error) {}

void OutputSink::EndRecord() {
  complete_ = buffer_.size();
  if (complete_ >= kWriteSize) WriteCompleteRecords();
}

void OutputSink::WriteCompleteRecords() {
  if (complete_ == 0) return;
  if (beforeWrite_) beforeWrite_();
  const bool written = WriteFully(fd_, std::string_view(buffer_).substr(0, complete_), stopWaiting_);
  buffer_.erase(0, complete_);
  complete_ = 0;
  if (written) return;
  if (errno == EINTR) throw Interrupted();
  throw OutputError(errno);
}

void GrowPipe(int fd) {
  constexpr int kPipeBytes = 1 << 20;         // the most an ordinary user may ask for unless the system says otherwise
  const int bytes = fcntl(fd, F_GETPIPE_SZ);  // fails on anything but a pipe
  if (bytes >= 0 && bytes < kPipeBytes) fcntl(fd, F_SETPIPE_SZ, kPipeBytes);
}

}  // namespace zwirnel
