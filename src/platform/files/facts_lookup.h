#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "file_facts.h"

namespace zwirnel {

// Looks up the facts of many files, as FactsOf does one. Where a look is
// quick (a disk, or folders the system holds in memory) the looks are made
// one after another on the caller's thread; where one takes long (a
// network file system answers each after a round trip) up to a number of
// threads look at once. Either way the facts come in the paths' order.
class FactsLookup {
 public:
  // threads: the most that look at once, the caller's included; slowLook:
  // how long a look takes that is worth sharing the others out for.
  explicit FactsLookup(size_t threads, std::chrono::nanoseconds slowLook = std::chrono::microseconds(200));
  FactsLookup(const FactsLookup&) = delete;
  FactsLookup& operator=(const FactsLookup&) = delete;
  ~FactsLookup();

  std::vector<std::optional<FileFacts>> Of(const std::vector<std::string>& paths);

 private:
  // Starts the helpers, once; false when the system gives none.
  bool StartHelpers();
  void Help();
  // Takes the next path of the batch and looks it up, with the lock held
  // and released around the look; false when none is left to take.
  bool LookUpNext(std::unique_lock<std::mutex>& lock);

  const size_t threads_;
  const std::chrono::nanoseconds slowLook_;
  bool helpersStarted_ = false;
  std::vector<std::thread> helpers_;
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  const std::vector<std::string>* paths_ = nullptr;  // the batch being looked up
  std::vector<std::optional<FileFacts>>* facts_ = nullptr;
  size_t next_ = 0;      // the next path of the batch to take
  size_t finished_ = 0;  // the paths of the batch looked up
  bool stopping_ = false;
};

}  // namespace zwirnel
