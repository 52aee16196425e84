#include "settings_file.h"

#include <sys/stat.h>

#include <functional>
#include <optional>

#include "platform/files/file_system.h"
#include "platform/files/io_error.h"
#include "platform/files/text_file.h"
#include "platform/text/string_routines.h"

namespace zwirnel {

namespace {

constexpr mode_t kNewFileMode = 0666;

bool IsHeader(const std::string& line) { return !line.empty() && line[0] == '['; }

// The name of the section a header opens: the line without its first and
// its last byte.
std::string SectionName(const std::string& header) {
  return header.size() < 2 ? std::string() : header.substr(1, header.size() - 2);
}

// The key of a key line, or nothing when the line sets no key (no "=", or
// "=" as its first byte).
bool KeyOfLine(const std::string& line, std::string& key) {
  const size_t equals = line.find('=');
  if (equals == std::string::npos || equals == 0) return false;
  key.assign(line, 0, equals);
  return true;
}

std::string Header(const std::string& section) { return "[" + section + "]"; }

// Writes the new content into the temporary file through write and renames
// it over fileName; a failure, a read-only settings file's included, removes
// the temporary file.
void WriteAndReplace(TextFileWriter& file, const std::string& temporaryName, const std::string& fileName,
                     const std::function<void()>& write) {
  SaveThroughTemporaryFile(temporaryName, [&] {
    write();
    file.Close();
    ReplaceFile(temporaryName, fileName);
  });
}

// A new file is written under the temporary name and renamed too, so that a
// crash never leaves a settings file that is cut short.
bool WriteNewFile(const std::string& fileName, const std::string& section, const std::string& keyLine) {
  if (IsDirectory(fileName)) return false;
  const std::string temporaryName = fileName + "-";
  TextFileWriter file;
  if (file.CreateFresh(temporaryName, kNewFileMode) != 0) return false;
  WriteAndReplace(file, temporaryName, fileName, [&] {
    file.WriteLine(Header(section));
    if (!keyLine.empty()) file.WriteLine(keyLine);
  });
  return true;
}

// Copies the lines of the old file to the new one in their fixed shape,
// with the key line put in its place, or appended by Finish when no place
// was met.
class SettingsRewrite {
 public:
  SettingsRewrite(TextFileWriter& out, std::string section, std::string key, std::string keyLine)
      : out_(out), section_(std::move(section)), key_(std::move(key)), keyLine_(std::move(keyLine)) {}

  // A line that trimming leaves beginning with the end-of-file mark is
  // dropped: written so, it would cut the file off at the next read.
  void CopyLine(const std::string& line) {
    if (line.empty() || line[0] == kEndOfFileMark) return;
    if (IsHeader(line)) {
      if (current_ == section_ && !done_) PutKeyLine();
      current_ = SectionName(line);
      if (headerWritten_) out_.WriteLine("");
      headerWritten_ = true;
      out_.WriteLine(line);
      return;
    }
    std::string lineKey;
    if (!KeyOfLine(line, lineKey) || current_ != section_ || lineKey != key_) {
      out_.WriteLine(line);
      return;
    }
    PutKeyLine();
  }

  void Finish() {
    if (done_) return;
    if (current_ != section_) out_.WriteLine(Header(section_));
    if (!keyLine_.empty()) out_.WriteLine(keyLine_);
  }

 private:
  void PutKeyLine() {
    if (!keyLine_.empty()) out_.WriteLine(keyLine_);
    done_ = true;
  }

  TextFileWriter& out_;
  const std::string section_;
  const std::string key_;
  const std::string keyLine_;
  std::string current_;
  bool done_ = false;
  bool headerWritten_ = false;
};

}  // namespace

std::string ReadSetting(const std::string& fileName, const std::string& section, const std::string& key) {
  if (!FileExists(fileName)) return {};
  TextFileReader file;
  if (const int code = file.Open(fileName)) throw EInOutError(code);
  const std::string keyWithEquals = key + "=";
  std::string current;
  std::string line;
  while (file.ReadLine(line)) {
    line = TrimSpaces(line);
    if (IsHeader(line)) {
      current = SectionName(line);
    } else if (line.compare(0, line.find('=') + 1, keyWithEquals) == 0 && current == section) {
      return line.substr(keyWithEquals.size());
    }
  }
  return {};
}

// A settings file that is a link is rewritten at its target, so the link
// stays a link and the target's own permissions decide.
bool WriteSetting(const std::string& linkOrFileName, const std::string& section, const std::string& key,
                  const std::string& value) {
  const std::optional<std::string> target = ResolveLinks(linkOrFileName);
  if (!target) return false;
  const std::string& fileName = *target;
  const std::string trimmedSection = TrimSpaces(section);
  const std::string trimmedKey = TrimSpaces(key);
  const std::string trimmedValue = TrimSpaces(value);
  const std::string keyLine = trimmedValue.empty() ? std::string() : trimmedKey + "=" + trimmedValue;
  if (!FileExists(fileName)) return WriteNewFile(fileName, trimmedSection, keyLine);

  TextFileReader in;
  if (in.Open(fileName) != 0) return false;
  const std::string temporaryName = fileName + "-";
  TextFileWriter out;
  if (out.CreateFresh(temporaryName, in.Mode()) != 0) return false;
  WriteAndReplace(out, temporaryName, fileName, [&] {
    out.SetMode(in.Mode());
    SettingsRewrite rewrite(out, trimmedSection, trimmedKey, keyLine);
    std::string line;
    while (in.ReadLine(line)) rewrite.CopyLine(TrimSpaces(line));
    rewrite.Finish();
    in.Close();
  });
  return true;
}

}  // namespace zwirnel
