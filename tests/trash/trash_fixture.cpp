/*
 * Reads back from disk what the trash tests compare, looking at a link itself and not at its
 * target. Info files are parsed by a separate Python process, whose printed lines are decoded
 * here.
 */
#include "trash/trash_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>

#include "support/unprivileged.h"

namespace zwirnel::testing {

FileStamp StampNow(const std::string& path) {
  struct stat facts {};
  EXPECT_EQ(lstat(path.c_str(), &facts), 0) << path;
  return StampOf(facts);
}

KnownFile Known(const std::string& path) { return {path, StampNow(path)}; }

std::optional<InfoAsRead> ReadInfoWithPython(const std::string& infoFile) {
  // The path is printed as hex, so a newline or a byte that is not UTF-8 survives the line-based
  // output: byte C4 arrives as "c4", a newline as "0a".
  static const char* const kScript =
      "import configparser, sys, urllib.parse\n"
      "p = configparser.RawConfigParser(interpolation=None)\n"
      "p.optionxform = str\n"
      "p.read(sys.argv[1], encoding='utf-8')\n"
      "g = p['Trash Info']\n"
      "print(urllib.parse.unquote_to_bytes(g['Path']).hex())\n"
      "print(g['DeletionDate'])\n";
  const CommandResult result = RunCommand({"python3", "-c", kScript, infoFile});
  // A missing file, group or key raises KeyError in the script, which then exits with 1.
  if (result.exitCode != 0) return std::nullopt;
  const size_t lineEnd = result.out.find('\n');
  if (lineEnd == std::string::npos) return std::nullopt;
  InfoAsRead info;
  const std::string hex = result.out.substr(0, lineEnd);
  for (size_t at = 0; at + 1 < hex.size(); at += 2) {
    info.path += static_cast<char>(std::stoi(hex.substr(at, 2), nullptr, 16));
  }
  info.deletionDate = result.out.substr(lineEnd + 1);
  while (!info.deletionDate.empty() && info.deletionDate.back() == '\n') info.deletionDate.pop_back();
  return info;
}

std::string LocalDate(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  std::array<char, 32> date{};
  // Fixed-width fields from year down to second let dates be compared as strings.
  std::strftime(date.data(), date.size(), "%Y-%m-%dT%H:%M:%S", &local);
  return date.data();
}

// A link that leads nowhere counts as existing.
bool Exists(const std::string& path) {
  struct stat facts {};
  return lstat(path.c_str(), &facts) == 0;
}

}  // namespace zwirnel::testing
