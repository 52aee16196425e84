/*
 * Moves text between callers and a descriptor through string buffers. The reader refills its
 * buffer once it is used up and copies lines out of it; the writer gathers bytes until a chunk is
 * full, and Close sends the rest. A save runs its writing, Close and rename inside
 * SaveThroughTemporaryFile, so that a failure at any of them removes the temporary file.
 */
#include "text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "file_system.h"
#include "io_error.h"

namespace zwirnel {

namespace {

// The fuzz build reads and writes in small chunks, so that short inputs
// already cross a chunk's end.
#ifndef ZWIRNEL_TEXT_FILE_CHUNK
#define ZWIRNEL_TEXT_FILE_CHUNK 65536
#endif
constexpr size_t kChunk = ZWIRNEL_TEXT_FILE_CHUNK;

}  // namespace

int TextFileReader::Open(const std::string& path) {
  file_.Reset(OpenRegularFileForReading(path));
  if (!file_) return IoErrorCode(errno);
  struct stat info {};
  if (fstat(file_.get(), &info) != 0) return IoErrorCode(errno);
  mode_ = info.st_mode & 07777;
  return 0;
}

bool TextFileReader::FillBuffer() {
  buffer_.erase(0, pos_);
  pos_ = 0;
  char chunk[kChunk];
  const ssize_t got = ReadSome(file_.get(), chunk, sizeof chunk);
  if (got < 0) throw EInOutError::FromErrno(errno);
  if (got == 0) return false;
  buffer_.append(chunk, static_cast<size_t>(got));
  return true;
}

bool TextFileReader::ReadLine(std::string& line) {
  if (atEnd_) return false;
  if (pos_ == buffer_.size() && !FillBuffer()) return false;
  // Tested only where a line begins, so a mark further along a line is kept as text.
  if (buffer_[pos_] == kEndOfFileMark) {
    atEnd_ = true;
    return false;
  }
  line.clear();
  for (;;) {
    const size_t lineFeed = buffer_.find('\n', pos_);
    const size_t end = lineFeed == std::string::npos ? buffer_.size() : lineFeed;
    for (size_t i = pos_; i < end; ++i) {
      if (buffer_[i] != '\r') line += buffer_[i];
    }
    pos_ = end;
    if (lineFeed != std::string::npos) {
      ++pos_;
      return true;
    }
    // The part of the line read so far is already in line, so the buffer may be discarded here. At
    // the end of the file a last line without LF still counts: "a\nb" gives "a", "b", then false.
    if (!FillBuffer()) return true;
  }
}

int TextFileWriter::CreateFresh(const std::string& path, mode_t mode) {
  if (unlink(path.c_str()) != 0 && errno != ENOENT) return IoErrorCode(errno);
  file_.Reset(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  return file_ ? 0 : IoErrorCode(errno);
}

int TextFileWriter::CreateUnique(const std::string& prefix, mode_t mode, std::string& path) {
  constexpr int kTries = 100;
  constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  std::uniform_int_distribution<size_t> letter(0, kLetters.size() - 1);
  for (int tried = 0; tried < kTries; ++tried) {
    path = prefix;
    for (int at = 0; at < 6; ++at) path += kLetters[letter(random)];
    file_.Reset(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (file_) return 0;
    // Only a name already taken is worth another draw; any other error would meet the next name
    // too.
    if (errno != EEXIST) break;
  }
  return IoErrorCode(errno);
}

void TextFileWriter::WriteLine(std::string_view line) {
  buffer_.append(line);
  buffer_.append("\r\n");
  if (buffer_.size() >= kChunk) Flush();
}

void TextFileWriter::Write(std::string_view bytes) {
  buffer_.append(bytes);
  if (buffer_.size() >= kChunk) Flush();
}

void TextFileWriter::Flush() {
  const bool written = WriteFully(file_.get(), buffer_);
  // Clearing keeps the buffer's capacity for the next chunk, and happens on failure too, so the
  // same bytes are not sent twice.
  buffer_.clear();
  if (!written) throw EInOutError::FromErrno(errno);
}

void TextFileWriter::SetMode(mode_t mode) {
  if (fchmod(file_.get(), mode) != 0) throw EInOutError::FromErrno(errno);
}

void TextFileWriter::Close() {
  if (!file_) return;
  Flush();
  if (fsync(file_.get()) != 0 || file_.Close() != 0) throw EInOutError::FromErrno(errno);
}

// Bytes still buffered are dropped, since Flush may throw and a destructor must not; a caller that
// wants them calls Close first.
TextFileWriter::~TextFileWriter() { file_.Close(); }

void SaveThroughTemporaryFile(const std::string& temporaryName, const std::function<void()>& steps) {
  try {
    steps();
  } catch (...) {
    unlink(temporaryName.c_str());
    throw;
  }
}

void ReplaceFile(const std::string& source, const std::string& target) {
  struct stat info {};
  // rename asks for write permission on the folder, not on the target, so without this test a 0444
  // file would be replaced. A missing target passes.
  if (lstat(target.c_str(), &info) == 0 && (info.st_mode & 0222) == 0) throw EInOutError(5);
  if (!RenameDurably(source, target)) throw EInOutError::FromErrno(errno);
}

}  // namespace zwirnel
