#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/files/file_facts.h"

namespace zwirnel {

// Writes a group as one JSON line, as zwirnel-report --json does:
// {"paths": [...], "sizes": [...], "mtimes": [...]}, with "paths_base64"
// after the paths where one is not UTF-8, and "content": [...] after them
// all where the group was compared; null for a size and time not
// learnt, and for a content not read. Keeps its scratch from line to line.
class JsonGroupWriter {
 public:
  // Appends the group's line, its line break included, to out.
  void Append(std::span<const std::string> paths, std::span<const std::optional<FileFacts>> facts,
              const std::vector<std::optional<uint32_t>>* classes, std::string& out);

 private:
  void AppendFacts(const std::optional<FileFacts>& facts);

  std::string sizes_;
  std::string mtimes_;
};

}  // namespace zwirnel
