#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "walk/listing_source.h"

namespace zwirnel::testing {

// What a scripted source does with the directory of one name.
struct DirectoryScript {
  std::chrono::microseconds openTakes{0};  // before it is opened
  std::chrono::microseconds listTakes{0};  // before it is listed
  int openFails = 0;                       // with this errno value
  int listFails = 0;                       // likewise
  int outOfDescriptors = 0;                // how many times listing it first finds no descriptor
  bool hangs = false;                      // listing it waits until Release
};

// A source that reads a real tree, as the walk's own reading does, and
// does to each directory named in its script what the script says: makes
// it answer late, fail, run out of descriptors or hang. It counts how many
// directories it lists at once, and the directories open while it lists.
class ScriptedListings final : public ListingSource {
 public:
  explicit ScriptedListings(std::map<std::string, DirectoryScript> scripts) : scripts_(std::move(scripts)) {}

  int Open(DirectoryPlace place, SubdirectoryEntry entry) override;
  TreeChunk List(int fd, DirectoryPlace place, SubdirectoryEntry entry) override;
  std::optional<TreeChunk> ListByName(DirectoryPlace, SubdirectoryEntry) override { return std::nullopt; }
  void TreeRead() override { ++treesRead_; }

  // Lets a hung listing go on.
  void Release();
  // Whether a listing hangs now.
  bool Hanging() const { return hanging_; }

  size_t MostListedAtOnce() const { return mostAtOnce_; }
  size_t MostDescriptorsWhileListing() const { return mostDescriptors_; }
  int TreesRead() const { return treesRead_; }

 private:
  const DirectoryScript* ScriptOf(const char* name) const;
  void WaitForRelease();

  const std::map<std::string, DirectoryScript> scripts_;
  ReadListings reading_{{}};
  std::mutex mutex_;
  std::mutex countLock_;
  std::map<std::string, int> descriptorShortages_;  // met so far, by name
  std::condition_variable released_;
  bool releasedAll_ = false;
  std::atomic<bool> hanging_ = false;
  std::atomic<size_t> atOnce_ = 0;
  std::atomic<size_t> mostAtOnce_ = 0;
  std::atomic<size_t> mostDescriptors_ = 0;
  std::atomic<int> treesRead_ = 0;
};

}  // namespace zwirnel::testing
