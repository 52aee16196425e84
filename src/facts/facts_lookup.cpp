#include "facts_lookup.h"

#include <iterator>

#include "batch_folders.h"

namespace zwirnel {

namespace {

std::optional<FileFacts> FactsAt(const FilePlace& place, FactsLookup::Entries* entries, size_t path) {
  return entries != nullptr ? FactsOf(place, (*entries)[path]) : FactsOf(place);
}

}  // namespace

std::vector<std::optional<FileFacts>> FactsLookup::Of(const std::vector<std::string>& paths,
                                                      const std::function<bool()>& stop, Entries* entries) {
  std::vector<std::optional<FileFacts>> facts(paths.size());
  if (entries != nullptr) entries->assign(paths.size(), std::nullopt);
  const size_t first = LookAlongWhileQuick(paths, facts, stop, entries);
  if (first == paths.size()) return facts;
  const std::vector<std::string> rest(paths.begin() + static_cast<std::ptrdiff_t>(first), paths.end());
  BatchFolders::LookAtEach(
      rest, looks_,
      [&](size_t path, const FilePlace& place) {
        if (!(stop && stop())) facts[first + path] = FactsAt(place, entries, first + path);
      },
      stop);
  return facts;
}

size_t FactsLookup::LookAlongWhileQuick(const std::vector<std::string>& paths,
                                        std::vector<std::optional<FileFacts>>& facts, const std::function<bool()>& stop,
                                        Entries* entries) {
  size_t path = 0;
  while (slowInARow_ < kSlowInARow && path < paths.size()) {
    if (stop && stop()) return paths.size();
    const auto start = std::chrono::steady_clock::now();
    facts[path] = entries != nullptr ? FactsOf(AlongThePath(paths[path]), (*entries)[path]) : FactsOf(paths[path]);
    slowInARow_ = std::chrono::steady_clock::now() - start >= slowLook_ ? slowInARow_ + 1 : 0;
    ++path;
  }
  return path;
}

}  // namespace zwirnel
