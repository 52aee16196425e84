#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "batch_looks.h"
#include "file_facts.h"

namespace zwirnel {

// Looks up the facts of many files, as FactsOf does one, many at once where
// a look is slow (BatchLooks); the facts come in the paths' order.
class FactsLookup {
 public:
  explicit FactsLookup(size_t threads, std::chrono::nanoseconds slowLook = std::chrono::microseconds(200))
      : looks_(threads, slowLook) {}

  std::vector<std::optional<FileFacts>> Of(const std::vector<std::string>& paths);

 private:
  BatchLooks looks_;
};

}  // namespace zwirnel
