// libFuzzer target for the settings file: arbitrary file content and call
// arguments must never crash, leak or trip a sanitizer; and for sections,
// keys and values the format can hold, a WriteSetting is read back by
// ReadSetting and a repeated WriteSetting leaves the file byte-identical.
//
// The format can hold (after trimming): a section without CR and LF; a
// non-empty key without CR, LF and "=" that does not begin with "[" or
// 0x1A; a value without CR and LF. A header that a write appends gets its
// empty line at the next write, so the file's fixed shape is reached after
// the second write, and every write after that keeps it.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/files/io_error.h"
#include "platform/text/string_routines.h"
#include "settings/settings_file.h"

namespace {

std::string workDirectory;

void RemoveWorkDirectory() {
  unlink((workDirectory + "/settings.ini").c_str());
  unlink((workDirectory + "/settings.ini-").c_str());
  rmdir(workDirectory.c_str());
}

// A folder of the fuzzer's own, removed when the fuzzer ends; in memory
// where there is a tmpfs, so that the saves' syncs cost nothing.
const std::string& WorkDirectory() {
  if (workDirectory.empty()) {
    std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm/zwirnel-fuzz-XXXXXX" : "/tmp/zwirnel-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    workDirectory = pattern;
    std::atexit(RemoveWorkDirectory);
  }
  return workDirectory;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool HoldsLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

bool FormatCanHold(const std::string& section, const std::string& key, const std::string& value) {
  const std::string k = zwirnel::TrimSpaces(key);
  return !HoldsLineBreak(section) && !HoldsLineBreak(key) && !HoldsLineBreak(value) && !k.empty() &&
         k.find('=') == std::string::npos && k[0] != '[' && k[0] != '\x1A';
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string section = input.ConsumeRandomLengthString(40);
  const std::string key = input.ConsumeRandomLengthString(40);
  const std::string value = input.ConsumeRandomLengthString(40);
  const std::string content = input.ConsumeRemainingBytesAsString();

  const std::string file = WorkDirectory() + "/settings.ini";
  unlink((file + "-").c_str());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << content;

  try {
    zwirnel::ReadSetting(file, section, key);
    Check(zwirnel::WriteSetting(file, section, key, value));
    if (!FormatCanHold(section, key, value)) return 0;
    const std::string trimmedSection = zwirnel::TrimSpaces(section);
    const std::string trimmedKey = zwirnel::TrimSpaces(key);
    Check(zwirnel::ReadSetting(file, trimmedSection, trimmedKey) == zwirnel::TrimSpaces(value));
    Check(zwirnel::WriteSetting(file, section, key, value));
    const std::string shaped = ReadAll(file);
    Check(zwirnel::WriteSetting(file, section, key, value));
    Check(ReadAll(file) == shaped);
  } catch (const zwirnel::EInOutError&) {
    std::abort();  // nothing here may fail: the files are ours and writable
  }
  return 0;
}
