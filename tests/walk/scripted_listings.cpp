/*
 * Open and List look up a script by the directory's bare name, apply its delays and failures, and
 * otherwise pass the call to the plain reading. Directories of one name share a script and a
 * shortage count. Listings may overlap on several threads, so the peaks are atomics, while
 * shortages and the release flag are kept under mutex_.
 */
#include "scripted_listings.h"

#include <cerrno>
#include <thread>

#include "support/descriptors_taken.h"

namespace zwirnel::testing {

namespace {

// A failed exchange reloads seen, so a larger value stored meanwhile ends the loop: 4 and 5 racing
// from 3 leave 5.
void RaiseTo(std::atomic<size_t>& most, size_t value) {
  size_t seen = most.load();
  while (value > seen && !most.compare_exchange_weak(seen, value)) {
  }
}

}  // namespace

const DirectoryScript* ScriptedListings::ScriptOf(const char* name) const {
  if (name == nullptr) return nullptr;
  // The lookup builds a std::string, which a null name must not reach.
  const auto found = scripts_.find(name);
  return found == scripts_.end() ? nullptr : &found->second;
}

int ScriptedListings::Open(DirectoryPlace place, SubdirectoryEntry entry) {
  if (const DirectoryScript* script = ScriptOf(place.name)) {
    std::this_thread::sleep_for(script->openTakes);
    if (script->openFails != 0) {
      errno = script->openFails;
      return -1;
    }
  }
  return reading_.Open(place, entry);
}

TreeChunk ScriptedListings::List(int fd, DirectoryPlace place, SubdirectoryEntry entry) {
  RaiseTo(mostAtOnce_, ++atOnce_);
  {
    // One count at a time: each holds a directory of its own open while it
    // counts, which another count would take for the walk's.
    const std::lock_guard counting(countLock_);
    RaiseTo(mostDescriptors_, OpenDirectoryDescriptors());
  }
  TreeChunk chunk = ChunkOf(TreeChunk::Kind::kNotListed, 0);
  const DirectoryScript* script = ScriptOf(place.name);
  bool shortOfDescriptors = false;
  if (script != nullptr && script->outOfDescriptors > 0) {
    const std::lock_guard lock(mutex_);
    // With outOfDescriptors 1, the first listing compares 0 < 1 and falls short, the second 1 < 1
    // and goes on.
    shortOfDescriptors = descriptorShortages_[place.name]++ < script->outOfDescriptors;
  }
  // Slept without mutex_, so that late listings overlap.
  if (script != nullptr) std::this_thread::sleep_for(script->listTakes);
  if (script != nullptr && script->hangs) WaitForRelease();
  if (shortOfDescriptors) {
    chunk.error = EMFILE;
  } else if (script != nullptr && script->listFails != 0) {
    chunk.error = script->listFails;
  } else {
    chunk = reading_.List(fd, place, entry);
  }
  --atOnce_;
  return chunk;
}

void ScriptedListings::WaitForRelease() {
  std::unique_lock lock(mutex_);
  hanging_ = true;
  released_.wait(lock, [this] { return releasedAll_; });
  hanging_ = false;
}

void ScriptedListings::Release() {
  {
    const std::lock_guard lock(mutex_);
    // Never reset: a listing that would hang later passes straight through.
    releasedAll_ = true;
  }
  released_.notify_all();
}

}  // namespace zwirnel::testing
