#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "facts_lookup.h"
#include "folder_cache.h"

namespace zwirnel {

// Looks up the facts of files named before they are asked for, on threads
// of its own while the caller goes on (a search still walking the folders
// that hold them), so that on a network file system the round trips of the
// looks and of the walk overlap. Each file is looked at as soon as a
// thread is free, from its folder (FolderCache). Asked for, the facts are
// FactsLookup's.
//
// One thread looks ahead, and more once a look was slow; where the first
// looks are all quick (a disk, or folders the system holds in memory) it
// stops: looking later costs as little. No more than kMostAhead files are
// named and not asked for at once; any further are looked up when asked.
class FactsAhead {
 public:
  static constexpr size_t kMostAhead = size_t{1} << 16;
  // The folders the looks hold, files coming one by one: at most 128, and
  // an eighth of the descriptors the process may have, as the work beside
  // them (the walk, the report's writes) needs its own.
  // Why this value: docs/decisions.md, "Kept folders: an eighth of the descriptors".
  static constexpr size_t kMostFoldersKept = 128;
  static constexpr size_t kPartOfDescriptorsKept = 8;

  // Up to threadsAhead threads look at once at the files named ahead, and
  // up to threadsAsked at those left when the facts are asked for; a look
  // that takes slowLook is slow.
  // Why this value: docs/decisions.md, "A slow look: 200 µs".
  FactsAhead(size_t threadsAhead, size_t threadsAsked,
             std::chrono::nanoseconds slowLook = std::chrono::microseconds(200))
      : threadsAhead_(std::max<size_t>(threadsAhead, 1)), slowLook_(slowLook), asked_(threadsAsked, slowLook) {}
  FactsAhead(const FactsAhead&) = delete;
  FactsAhead& operator=(const FactsAhead&) = delete;
  // Waits for the looks under way.
  ~FactsAhead() { StopLookingAhead(); }

  // Has the facts of path looked up soon; returns at once. Does nothing
  // once facts were asked for, nor once no more are looked ahead at, and
  // then returns false.
  bool LookAhead(std::string path);

  // The facts of each path, in the paths' order: of a path named ahead as
  // they were looked up then, of any other as looked up now. Each path
  // named ahead is asked for once; looking ahead ends with the first call.
  // Once stop (when given) says so, no more files are looked at: the facts
  // of those left are then nothing.
  std::vector<std::optional<FileFacts>> Of(const std::vector<std::string>& paths,
                                           const std::function<bool()>& stop = {});

 private:
  // How many quick looks, with none slow, tell that looking ahead is not
  // worth its threads.
  // Why this value: docs/decisions.md, "Looking ahead stops after 32 quick looks".
  static constexpr size_t kQuickLooksToStop = 32;

  void LookAtNamed();
  std::optional<std::optional<FileFacts>> LookedAt(const std::string& path);
  // Keeps the facts of a file looked at, with the lock held.
  void Found(std::string path, const std::optional<FileFacts>& facts);
  // Starts another thread, with the lock held; false when the system
  // gives none.
  bool StartLooker();
  void Timed(std::chrono::nanoseconds took);
  void StopLookingAhead();

  const size_t threadsAhead_;
  const std::chrono::nanoseconds slowLook_;
  FactsLookup asked_;
  std::unique_ptr<FolderCache> folders_ = std::make_unique<FolderCache>(kMostFoldersKept, kPartOfDescriptorsKept);
  std::vector<std::thread> lookers_;
  std::mutex mutex_;
  std::condition_variable named_;
  std::deque<std::string> waiting_;  // named, not looked at yet
  std::unordered_map<std::string, std::optional<FileFacts>> found_;
  size_t quickLooks_ = 0;
  bool slowSeen_ = false;
  bool stopping_ = false;  // no more looks ahead
};

}  // namespace zwirnel
