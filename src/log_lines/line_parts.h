#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zwirnel {

// The parts that many lines of a log share, above all the folder of each
// file a report names, kept once as their shown text. A line that holds a
// part holds a reference to it in its place: a marker byte, which shown
// text never holds (it shows control characters as "?"), and the part's
// number in seven bits to a byte, each byte with its top bit set, so that
// no byte of a reference is a line break or a marker.
//
// The caller names parts by keys of its own, small numbers (the table of
// keys is as long as the largest key), each standing for the same text
// until ForgetKeys.
class LineParts {
 public:
  static constexpr char kMarker = '\x01';
  static constexpr size_t kReferenceSize = 5;

  struct Part {
    uint32_t number;
    size_t shownSize;
    bool shownAsItIs;
  };

  // The part key stands for, stored as DisplayText(bytes) when the key is
  // new since ForgetKeys; bytes is read then only. None when no more parts
  // can be numbered.
  std::optional<Part> PartOf(uint32_t key, std::string_view bytes);
  // Keys given from here on stand for parts stored anew.
  void ForgetKeys();
  void Clear();

  // Appends the reference to part number.
  static void AppendReference(uint32_t number, std::string& out);
  // Appends the shown text of stored, text whose lines may hold references.
  void AppendShown(std::string_view stored, std::string& out) const;

 private:
  static constexpr uint32_t kMostParts = uint32_t{1} << 28;

  std::string_view Text(uint32_t number) const;

  std::vector<uint32_t> numberOfKey_;  // each key's part number + 1; 0 for none
  std::string texts_;                  // the parts' shown texts, back to back
  std::vector<size_t> ends_;           // where each part's text ends in texts_
  std::vector<bool> shownAsItIs_;
};

}  // namespace zwirnel
