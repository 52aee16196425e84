#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "batch_looks.h"
#include "platform/files/file_facts.h"

namespace zwirnel {

// Looks up the facts of many files, as FactsOf does one; the facts come in
// the paths' order. Where looks are quick (a disk, or folders the system
// holds in memory) each file is looked at along its path, one call each,
// on as many threads at once as there are processors (BatchLooks), since a
// quick look costs processor time. Once a few looks in a row were slow (one
// alone may have waited for a processor), many are looked at at once
// (BatchLooks), each folder on the way opened once, from the folder above
// it, and each file looked at from its own folder (BatchFolders): on a
// network file system, where every component of a path costs a round trip,
// a file then costs one instead of one for each folder of its path.
class FactsLookup {
 public:
  // Why this value: docs/decisions.md, "A slow look: 200 µs".
  explicit FactsLookup(size_t threads, std::chrono::nanoseconds slowLook = std::chrono::microseconds(200))
      : slowLook_(slowLook), looks_(threads, slowLook) {}

  // Once stop (when given) says so, no more files are looked at: the facts
  // of those left are then nothing. With entries, each entry's own facts
  // too, as FactsOf gives them with its entry.
  using Entries = std::vector<std::optional<struct stat>>;
  std::vector<std::optional<FileFacts>> Of(const std::vector<std::string>& paths,
                                           const std::function<bool()>& stop = {}, Entries* entries = nullptr);

  // Takes the looks for slow from now on, as others at the same files
  // found them.
  void ExpectSlowLooks() { slowInARow_ = kSlowInARow; }

 private:
  // How many slow looks in a row tell that the file system is slow.
  // Why this value: docs/decisions.md, "Three slow looks in a row".
  static constexpr int kSlowInARow = 3;

  // Looks at paths along their paths until looks are slow; returns the
  // paths not looked at, in their order.
  std::vector<size_t> LookAlongWhileQuick(const std::vector<std::string>& paths,
                                          std::vector<std::optional<FileFacts>>& facts,
                                          const std::function<bool()>& stop, Entries* entries);

  const std::chrono::nanoseconds slowLook_;
  int slowInARow_ = 0;  // of the looks along the paths, the last ones
  BatchLooks looks_;
};

}  // namespace zwirnel
