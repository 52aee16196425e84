#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

namespace zwirnel {

class ListingSource;

// The most threads that may list directories ahead of a walk.
// Why this value: docs/decisions.md, "Readers ahead: as many as the open latency calls for, at most 16".
inline constexpr size_t kMostReadersAhead = 16;

struct WalkOptions {
  // The most directory descriptors the walk keeps open at once.
  // Why this value: docs/decisions.md, "The walk's descriptors".
  size_t maxOpenDirectories = 64;
  // Enter no directory that lies on another file system than root.
  bool oneFileSystem = false;
  // Entries whose names it answers true for are passed over as if they were
  // not there: neither handed over nor entered. It is asked on the thread
  // that reads the directories. A source given below passes over by its
  // own.
  std::function<bool(std::string_view name)> passOver;
  // Read the directories on a thread of their own, ahead of the visitor;
  // without, each tree is read whole before the visitor hears of it. The
  // walk hands over the same things in the same order either way.
  bool readAhead = true;
  // The most threads that list directories ahead of the walk, so that a
  // slow disk or network file system has several directories asked for at
  // once (at most kMostReadersAhead, and a third of the descriptors the
  // threads may hold: 15 with a budget of 64). They share the descriptor budget,
  // and passOver is then asked on several threads at once. The walk hands
  // over the same things in the same order whatever their number.
  size_t readersAhead = 0;
  // The threads list ahead while opening a directory takes at least this
  // long on average, as on a disk or network that has to be asked, as many
  // at once as the average open time calls for, whatever the processors
  // (ListingPrefetch::ReadersNow). A directory in the page cache opens in a
  // few microseconds; there reading is work for the processors, and no
  // more threads list ahead than there are processors, nor more than eight
  // (none on a single processor).
  // Why this value: docs/decisions.md, "Open latency".
  std::chrono::nanoseconds listAheadFrom{std::chrono::microseconds(10)};
  // With readAhead, called on the visitor's thread each time it has waited
  // waitingInterval for a directory that is not read yet, and then it waits
  // on: a thread that must stay responsive (a window's) can answer while a
  // slow disk or network keeps the walk waiting.
  std::function<void()> whileWaiting;
  std::chrono::milliseconds waitingInterval{100};
  // With readAhead: a walk that the visitor ends by raising gives the
  // reading side up as one that whileWaiting ends does, so that the caller
  // goes on at once (a window whose user stops the search or closes it)
  // instead of waiting for the reading side to let go of what it holds; it
  // stops on its own soon after, or once the directory it waits for answers.
  bool giveUpWhenTheVisitorRaises = false;
  // Where the listings come from (ListingSource); without, each directory is
  // read. Shared, since a reading side given up may still use it after the
  // walk.
  std::shared_ptr<ListingSource> source;
};

}  // namespace zwirnel
