/*
 * Finds a query by comparing matching keys and reports the hits as UTF-16 columns of the line.
 * FindIn leaves early when the line's key lacks the query's, takes key offsets as columns in ASCII
 * lines, and hands other lines to FindByCharacters, which builds the key again character by
 * character. The const methods write to shared scratch members, so one matcher must not be used by
 * two threads at once.
 */
#include "line_matcher.h"

#include <algorithm>

#include "log_lines/log_lines.h"
#include "matching/matching_key.h"
#include "platform/text/graphemes.h"

namespace zwirnel {

namespace {

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

}  // namespace

LineMatcher::LineMatcher(std::string_view query) { AppendMatchingKey(query, key_); }

void LineMatcher::FindIn(std::string_view line, std::vector<ColumnRange>& matches) const {
  // Both search loops rely on this: an empty key would be found at the same offset for ever.
  if (key_.empty()) return;
  lineKey_.clear();
  AppendMatchingKey(line, lineKey_);
  if (lineKey_.find(key_) == std::string::npos) return;
  if (!IsAscii(line)) return FindByCharacters(line, matches);
  // An ASCII line's key is the line lowered, byte for column.
  for (size_t at = lineKey_.find(key_); at != std::string::npos; at = lineKey_.find(key_, at + key_.size())) {
    matches.push_back({static_cast<int>(at), static_cast<int>(at + key_.size())});
  }
}

void LineMatcher::FindByCharacters(std::string_view line, std::vector<ColumnRange>& matches) const {
  characters_.clear();
  AppendGraphemeLengths(line, characters_);
  lineKey_.clear();
  boundaries_.assign(1, {0, 0});
  size_t byte = 0;
  for (const uint32_t length : characters_) {
    const std::string_view character = line.substr(byte, length);
    AppendMatchingKey(character, lineKey_);
    boundaries_.emplace_back(lineKey_.size(), boundaries_.back().second + static_cast<int>(Utf16Length(character)));
    byte += length;
  }
  const auto columnAt = [&](size_t keyOffset) -> int {
    const auto boundary =
        std::lower_bound(boundaries_.begin(), boundaries_.end(), std::pair<size_t, int>(keyOffset, 0));
    // An offset inside a character's key has no boundary and gives -1. Where a character adds
    // nothing to the key, two boundaries share an offset and the first is taken.
    return boundary != boundaries_.end() && boundary->first == keyOffset ? boundary->second : -1;
  };
  for (size_t at = lineKey_.find(key_); at != std::string::npos;) {
    const int begin = columnAt(at);
    const int end = begin < 0 ? -1 : columnAt(at + key_.size());
    if (end < 0) {
      // Only one byte on, as a match on whole characters may overlap the hit refused here.
      at = lineKey_.find(key_, at + 1);
      continue;
    }
    matches.push_back({begin, end});
    at = lineKey_.find(key_, at + key_.size());
  }
}

}  // namespace zwirnel
