#include "string_list_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "exceptions.h"
#include "file_system.h"
#include "io_error.h"
#include "text_file.h"
#include "unique_fd.h"

namespace zwirnel {

std::vector<std::string> SplitStringListText(std::string_view text) {
  std::vector<std::string> entries;
  size_t pos = 0;
  while (pos < text.size() && text[pos] != '\0') {
    const size_t end = std::min(text.find_first_of(std::string_view("\r\n\0", 3), pos), text.size());
    entries.emplace_back(text.substr(pos, end - pos));
    pos = end;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  }
  return entries;
}

namespace {

std::string ReadWholeFile(int fd) {
  std::string content;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ReadSome(fd, buffer, sizeof buffer);
    if (got == 0) return content;
    if (got < 0) throw EReadError();
    content.append(buffer, static_cast<size_t>(got));
  }
}

// Reserves size bytes at the start of the file. A file system that cannot
// reserve room (NFS, many FUSE file systems) is written without it; the
// library's emulation is not used, since it reads from the write-only file.
bool ReserveRoom(int fd, size_t size) {
  if (size == 0 || fallocate(fd, 0, 0, static_cast<off_t>(size)) == 0) return true;
  return errno == EOPNOTSUPP || errno == ENOSYS;
}

// Writes the list over the old one in place, for a file that may be written
// in a folder where no file may be made. The room for the new text is taken
// before the old text is touched, so a full disk leaves the file as it was
// instead of cut short, wherever the file system can reserve room. The new
// text goes out with a NUL after it, where reading a list ends, before the
// file is cut to its length: stopped between the two steps, the file reads
// as the new list, not as the new entries followed by the old one's tail.
// Only a stop within the one write of the text can leave a mix.
void RewriteInPlace(const std::string& path, const std::vector<std::string>& entries) {
  UniqueFd file(open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file) throw EFCreateError(path);
  std::string text;
  for (const std::string& entry : entries) {
    text += entry;
    text += "\r\n";
  }
  const size_t length = text.size();
  text += '\0';
  if (!ReserveRoom(file.get(), text.size()) || !WriteFully(file.get(), text) || fsync(file.get()) != 0 ||
      ftruncate(file.get(), static_cast<off_t>(length)) != 0 || fsync(file.get()) != 0 || file.Close() != 0) {
    throw EWriteError();
  }
}

// True when the user may not make files in the folder that holds path.
bool FolderRefusesNewFiles(const std::string& path) {
  const std::string folder = ExtractFilePath(path);
  return access(folder.empty() ? "." : folder.c_str(), W_OK) != 0;
}

// Writes the list to the fresh file out at temporaryName, with the old
// file's mode when there is one, and renames it over target; the temporary
// file is removed when that fails.
void WriteAndReplace(const std::string& temporaryName, const std::string& target, TextFileWriter& out,
                     std::optional<mode_t> oldMode, const std::vector<std::string>& entries) {
  SaveThroughTemporaryFile(temporaryName, [&] {
    try {
      if (oldMode) out.SetMode(*oldMode);
      for (const std::string& entry : entries) out.WriteLine(entry);
      out.Close();
    } catch (const EInOutError&) {
      throw EWriteError();
    }
    if (!RenameDurably(temporaryName, target)) throw EWriteError();
  });
}

}  // namespace

std::vector<std::string> LoadStringListFile(const std::string& path) {
  UniqueFd file(OpenRegularFileForReading(path));
  if (!file) throw EFOpenError(path);
  return SplitStringListText(ReadWholeFile(file.get()));
}

// The new list is written beside the old one (at a link's target, so the
// link stays, and a link that leads nowhere yet makes its target) and
// renamed over it, so that a crash, a kill or a power cut leaves the old
// list or the new one and a full disk leaves the old one. The new file takes
// the list's name with "-" appended, or, where something that cannot be
// removed has that name, a unique one. Only where the folder refuses new
// files is the list written in place (see RewriteInPlace). Anything but a
// regular file at the name is never replaced.
void SaveStringListFile(const std::string& path, const std::vector<std::string>& entries) {
  const std::optional<std::string> target = ResolveLinks(path);
  if (!target) throw EFCreateError(path);
  struct stat info {};
  const bool exists = stat(target->c_str(), &info) == 0;
  if (exists && (!S_ISREG(info.st_mode) || access(target->c_str(), W_OK) != 0)) throw EFCreateError(path);
  std::string temporaryName = *target + "-";
  TextFileWriter out;
  if (out.CreateFresh(temporaryName, 0666) != 0 && out.CreateUnique(*target + "-", 0666, temporaryName) != 0) {
    if (!exists || !FolderRefusesNewFiles(*target)) throw EFCreateError(path);
    RewriteInPlace(*target, entries);
    return;
  }
  WriteAndReplace(temporaryName, *target, out, exists ? std::optional<mode_t>(info.st_mode & 07777) : std::nullopt,
                  entries);
}

}  // namespace zwirnel
