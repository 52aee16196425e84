#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zwirnel {

// A piece of a line: its UTF-16 columns [begin, end).
struct ColumnRange {
  int begin = 0;
  int end = 0;
  auto operator<=>(const ColumnRange&) const = default;
};

// Finds a query in shown log lines as file names are matched: letter case
// as LowerGerman lowers it, a composed and a decomposed spelling of a
// character alike. A match covers whole characters (grapheme clusters), so
// "a" is not found in "ä" however it is spelt; the matches in a line do not
// overlap, each is looked for behind the one before.
class LineMatcher {
 public:
  explicit LineMatcher(std::string_view query);

  // True for an empty query, which matches nothing.
  bool Empty() const { return key_.empty(); }
  // Appends the matches in line (valid UTF-8), in order.
  void FindIn(std::string_view line, std::vector<ColumnRange>& matches) const;

 private:
  // The matches in a line that is not all ASCII, found in the keys of its
  // characters, each mapped back to the columns it came from.
  void FindByCharacters(std::string_view line, std::vector<ColumnRange>& matches) const;

  std::string key_;
  // Scratch, kept to spare an allocation a line.
  mutable std::string lineKey_;
  mutable std::vector<uint32_t> characters_;
  mutable std::vector<std::pair<size_t, int>> boundaries_;  // key offset, column
};

}  // namespace zwirnel
