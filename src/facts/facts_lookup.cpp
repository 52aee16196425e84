/*
 * Gets the facts of many files in two passes that fill one result vector. The first looks at each
 * file along its path, times the looks and gives back the indexes it left; the second looks at
 * those from their folders, through BatchFolders. Both run on looks_, and slowInARow_ carries the
 * count of slow looks from one call to the next.
 */
#include "facts_lookup.h"

#include <atomic>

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
  const std::vector<size_t> left = LookAlongWhileQuick(paths, facts, stop, entries);
  if (left.empty() || (stop && stop())) return facts;
  std::vector<std::string> rest;
  rest.reserve(left.size());
  for (const size_t path : left) rest.push_back(paths[path]);
  BatchFolders::LookAtEach(
      rest, looks_,
      [&](size_t path, const FilePlace& place) {
        // Here path counts within rest, and left turns it back into an index of paths: with left
        // {4, 7}, path 1 fills facts[7].
        if (!(stop && stop())) facts[left[path]] = FactsAt(place, entries, left[path]);
      },
      stop);
  return facts;
}

// The looks run on several threads at once (BatchLooks), each file's facts
// in its place; once looks were slow a few in a row, the files not begun
// are left.
std::vector<size_t> FactsLookup::LookAlongWhileQuick(const std::vector<std::string>& paths,
                                                     std::vector<std::optional<FileFacts>>& facts,
                                                     const std::function<bool()>& stop, Entries* entries) {
  // Bytes, not vector<bool>: threads set neighbouring elements at once, and packed bits would
  // share a byte and race.
  std::vector<char> looked(paths.size(), 0);
  if (slowInARow_ < kSlowInARow) {
    std::atomic<int> slowInARow = slowInARow_;
    looks_.Run(paths.size(), [&](size_t path) {
      if (slowInARow.load(std::memory_order_relaxed) >= kSlowInARow || (stop && stop())) return;
      const auto start = std::chrono::steady_clock::now();
      facts[path] = entries != nullptr ? FactsOf(AlongThePath(paths[path]), (*entries)[path]) : FactsOf(paths[path]);
      const bool slow = std::chrono::steady_clock::now() - start >= slowLook_;
      slowInARow.store(slow ? slowInARow.load(std::memory_order_relaxed) + 1 : 0, std::memory_order_relaxed);
      looked[path] = 1;
    });
    // Once this reaches kSlowInARow, later calls skip the looks above and return every path as
    // left.
    slowInARow_ = slowInARow.load();
  }
  std::vector<size_t> left;
  for (size_t path = 0; path < paths.size(); ++path) {
    if (looked[path] == 0) left.push_back(path);
  }
  return left;
}

}  // namespace zwirnel
