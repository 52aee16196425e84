#include "json_group.h"

#include <algorithm>

#include "json_text.h"

namespace zwirnel {

namespace {

// Members with the same number have the same bytes; null for one that
// cannot be read.
void AppendContent(const std::vector<std::optional<uint32_t>>& classes, std::string& out) {
  out.append(", \"content\": [");
  for (size_t member = 0; member < classes.size(); ++member) {
    if (member > 0) out.append(", ");
    out.append(classes[member] ? std::to_string(*classes[member]) : "null");
  }
  out.append("]");
}

// Only a group where a path holds a byte that is not UTF-8 has the key, so
// that readers which turn \udcXX into U+FFFD still find the exact bytes.
void AppendBase64Paths(std::span<const std::string> paths, std::string& out) {
  if (std::all_of(paths.begin(), paths.end(), [](const std::string& path) { return IsValidUtf8(path); })) return;
  out.append(", \"paths_base64\": [");
  for (size_t member = 0; member < paths.size(); ++member) {
    if (member > 0) out.append(", ");
    if (IsValidUtf8(paths[member])) {
      out.append("null");
    } else {
      AppendJsonBase64(paths[member], out);
    }
  }
  out.append("]");
}

}  // namespace

// The paths, sizes and times are gathered apart and written together.
void JsonGroupWriter::Append(std::span<const std::string> paths, std::span<const std::optional<FileFacts>> facts,
                             const std::vector<std::optional<uint32_t>>* classes, std::string& out) {
  out.append("{\"paths\": [");
  sizes_.clear();
  mtimes_.clear();
  for (size_t member = 0; member < paths.size(); ++member) {
    if (member > 0) {
      out.append(", ");
      sizes_.append(", ");
      mtimes_.append(", ");
    }
    AppendJsonString(paths[member], out);
    AppendFacts(facts[member]);
  }
  out.append("]");
  AppendBase64Paths(paths, out);
  out.append(", \"sizes\": [").append(sizes_).append("], \"mtimes\": [").append(mtimes_).append("]");
  if (classes != nullptr) AppendContent(*classes, out);
  out.append("}\n");
}

void JsonGroupWriter::AppendFacts(const std::optional<FileFacts>& facts) {
  if (!facts) {
    sizes_.append("null");
    mtimes_.append("null");
    return;
  }
  sizes_.append(std::to_string(facts->size));
  AppendJsonTime(facts->modified, mtimes_);
}

}  // namespace zwirnel
