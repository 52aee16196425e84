#include "output_sink.h"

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

}  // namespace zwirnel
