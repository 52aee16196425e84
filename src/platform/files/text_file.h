#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

#include "unique_fd.h"

namespace zwirnel {

// A line that begins with this byte ends the text.
inline constexpr char kEndOfFileMark = '\x1A';

// Reads a text file line by line: a line ends at LF, every CR is dropped,
// and reading ends where a line would begin with the end-of-file mark 0x1A.
class TextFileReader {
 public:
  // Opens path for reading; 0, or the EInOutError code of the failure.
  int Open(const std::string& path);

  // The permission bits of the open file.
  mode_t Mode() const { return mode_; }

  // The next line; false at the end of the text. Raises EInOutError when the
  // file cannot be read.
  bool ReadLine(std::string& line);

  void Close() { file_.Close(); }

 private:
  bool FillBuffer();

  UniqueFd file_{-1};
  mode_t mode_ = 0;
  std::string buffer_;
  size_t pos_ = 0;
  bool atEnd_ = false;
};

// Writes a text file line by line, each line followed by CR LF.
class TextFileWriter {
 public:
  // Creates path for writing with the given permission bits. Whatever has
  // that name is removed first, a file or a link alike, and the new file is
  // made with O_EXCL, so a link planted at the name is never followed.
  // 0, or the EInOutError code of the failure.
  int CreateFresh(const std::string& path, mode_t mode);

  // Creates a new file whose name is prefix and six random letters, with
  // O_EXCL and without following a link, and puts its name into path.
  // 0, or the EInOutError code of the failure.
  int CreateUnique(const std::string& prefix, mode_t mode, std::string& path);

  // Gives the file exactly these permission bits, whatever the umask.
  void SetMode(mode_t mode);

  // Raise EInOutError when the data cannot be written. Close writes what
  // is buffered and waits until the file's data is on the disk, so that a
  // file renamed after it never comes back empty after a power cut.
  void WriteLine(std::string_view line);
  // Writes bytes as they are, with no line break added.
  void Write(std::string_view bytes);
  void Close();

  ~TextFileWriter();

 private:
  void Flush();

  UniqueFd file_{-1};
  std::string buffer_;
};

// Runs steps, which fill the fresh file at temporaryName and rename it over
// its target. When they fail, in whatever way, the temporary file is removed
// before the failure goes on: nothing would ever read it.
void SaveThroughTemporaryFile(const std::string& temporaryName, const std::function<void()>& steps);

// Replaces target by source with one rename (see RenameDurably), so target
// is never missing. A target whose write bits are all off is read-only: then
// nothing is renamed and EInOutError 5 is raised. Other failures raise their
// code.
void ReplaceFile(const std::string& source, const std::string& target);

}  // namespace zwirnel
