#include "facts_lookup.h"

#include <iterator>

#include "batch_folders.h"

namespace zwirnel {

std::vector<std::optional<FileFacts>> FactsLookup::Of(const std::vector<std::string>& paths,
                                                      const std::function<bool()>& stop) {
  std::vector<std::optional<FileFacts>> facts(paths.size());
  const size_t first = LookAlongWhileQuick(paths, facts, stop);
  if (first == paths.size()) return facts;
  const std::vector<std::string> rest(paths.begin() + static_cast<std::ptrdiff_t>(first), paths.end());
  BatchFolders::LookAtEach(
      rest, looks_,
      [&](size_t path, const FilePlace& place) {
        if (!(stop && stop())) facts[first + path] = FactsOf(place);
      },
      stop);
  return facts;
}

size_t FactsLookup::LookAlongWhileQuick(const std::vector<std::string>& paths,
                                        std::vector<std::optional<FileFacts>>& facts,
                                        const std::function<bool()>& stop) {
  size_t path = 0;
  while (slowInARow_ < kSlowInARow && path < paths.size()) {
    if (stop && stop()) return paths.size();
    const auto start = std::chrono::steady_clock::now();
    facts[path] = FactsOf(paths[path]);
    slowInARow_ = std::chrono::steady_clock::now() - start >= slowLook_ ? slowInARow_ + 1 : 0;
    ++path;
  }
  return path;
}

}  // namespace zwirnel
