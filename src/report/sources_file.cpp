/*
 * Turns a sources file, or standard input for "-", into a list of directory names. The whole
 * content is read into memory first, then split at the terminator, and the entries are checked
 * last, so a caller gets either the full list or an exception.
 */
#include "sources_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "output_sink.h"
#include "platform/files/string_list_file.h"
#include "platform/files/unique_fd.h"
#include "platform/text/display_text.h"

namespace zwirnel {

namespace {

std::string Named(const SourcesFile& file) {
  return file.path == "-" ? std::string("der Standardeingabe") : "„" + DisplayText(file.path) + "“";
}

// The error comes by value, so errno is read before building the message can change it.
[[noreturn]] void Unreadable(const SourcesFile& file, int error) {
  throw SourcesFileError("Quellen aus " + Named(file) + " nicht lesbar: " + std::system_category().message(error));
}

// The whole content of fd; a read that a signal interrupts goes on unless
// stopped() says otherwise.
std::string ReadToTheEnd(int fd, const SourcesFile& file, const std::function<bool()>& stopped) {
  std::string content;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0) return content;
    if (got > 0) {
      content.append(buffer, static_cast<size_t>(got));
    } else if (errno != EINTR) {
      // stopped() is asked only after EINTR, so a signal handler installed with SA_RESTART would
      // leave a waiting read unstopped.
      Unreadable(file, errno);
    } else if (stopped()) {
      throw Interrupted();
    }
  }
}

std::vector<std::string> SplitAtNul(const std::string& content) {
  std::vector<std::string> entries;
  for (size_t pos = 0; pos < content.size();) {
    // Without a further NUL, find gives npos and the minimum takes the rest: "a\0b" and "a\0b\0"
    // both give two entries, while "a\0\0b" gives an empty second one.
    const size_t end = std::min(content.find('\0', pos), content.size());
    entries.push_back(content.substr(pos, end - pos));
    pos = end + 1;
  }
  return entries;
}

}  // namespace

std::vector<std::string> ReadSourcesFile(const SourcesFile& file, const std::function<bool()>& stopped) {
  UniqueFd opened(file.path == "-" ? -1 : open(file.path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.path != "-" && !opened) Unreadable(file, errno);
  const std::string content = ReadToTheEnd(opened ? opened.get() : STDIN_FILENO, file, stopped);
  std::vector<std::string> entries = file.terminator == '\0' ? SplitAtNul(content) : SplitStringListText(content);
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].empty()) {
      // Entries are counted from 1 in the message.
      throw SourcesFileError("Quellen aus " + Named(file) + ", Eintrag " + std::to_string(i + 1) +
                             ": ein leerer Eintrag ist kein Verzeichnis (für das ganze Dateisystem: „/“)");
    }
  }
  return entries;
}

}  // namespace zwirnel
