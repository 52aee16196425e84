#include "directory_reader.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <utility>

#include "tree_reading.h"

namespace zwirnel {

DirectoryReader::Reading::Reading(WalkOptions walkOptions)
    : options(std::move(walkOptions)),
      source(options.source ? options.source : std::make_shared<ReadListings>(options.passOver)),
      maxOpenOnPath(std::max<size_t>(options.maxOpenDirectories, 2)),
      chunks(options.readAhead ? kMaxChunksAhead : SIZE_MAX, kChunksAWake) {
  const size_t readers = std::min(options.readersAhead, kMostReadersAhead);
  // Why this value: docs/decisions.md, "The walk's descriptors".
  const size_t prefetchShare = maxOpenOnPath - std::max<size_t>(maxOpenOnPath / 4 + 1, 2);
  if (readers > 0 && prefetchShare >= 2) {
    prefetch = std::make_unique<ListingPrefetch>(options, *source, readers, prefetchShare);
    maxOpenOnPath -= prefetchShare;
  }
  chunks.Close();
}

// The source hears of the tree's end before the walk does, while the walk
// still works through the chunks before it.
void DirectoryReader::Reading::ReadTree(const std::string& root) {
  std::exception_ptr failure;
  try {
    TreeReading(options, *source, maxOpenOnPath, prefetch.get(), [this](TreeChunk chunk) {
      return chunks.Push(std::move(chunk));
    }).Run(root);
  } catch (...) {
    failure = std::current_exception();
  }
  source->TreeRead();
  chunks.Close(failure);
}

DirectoryReader::DirectoryReader(WalkOptions options)
    : options_(std::move(options)), reading_(std::make_shared<Reading>(options_)) {}

DirectoryReader::~DirectoryReader() {
  Abandon();
  if (givenUp_) {
    LetTheThreadGo();
    return;
  }
  reading_->roots.Close();
  if (thread_.joinable()) thread_.join();
}

void DirectoryReader::LetTheThreadGo() {
  reading_->chunks.Cancel();
  reading_->roots.Close();
  if (thread_.joinable()) thread_.detach();
}

// The thread is started before the queue opens, so that a queue left open
// always has a reader that will close it. A reading side given up is left
// to itself, and a new one reads this tree.
void DirectoryReader::Begin(const std::string& root) {
  if (givenUp_) {
    LetTheThreadGo();
    reading_ = std::make_shared<Reading>(options_);
    givenUp_ = false;
  }
  reading_->chunks.WaitClosed();
  if (options_.readAhead && !thread_.joinable()) {
    thread_ = std::thread([reading = reading_] {
      while (std::optional<std::string> next = reading->roots.Pop()) reading->ReadTree(*next);
    });
  }
  reading_->chunks.Reopen();
  if (!options_.readAhead) {
    reading_->ReadTree(root);
    return;
  }
  try {
    reading_->roots.Push(root);
  } catch (...) {
    reading_->chunks.Close();
    throw;
  }
}

// Every tree is read to its end, so the walk never asks past its last chunk.
TreeChunk DirectoryReader::Next() {
  if (!options_.whileWaiting) return reading_->chunks.Pop().value();
  return reading_->chunks
      .Pop(options_.waitingInterval,
           [this] {
             try {
               options_.whileWaiting();
             } catch (...) {
               givenUp_ = true;
               throw;
             }
           })
      .value();
}

void DirectoryReader::Abandon() {
  reading_->chunks.Cancel();
  if (!givenUp_) reading_->chunks.WaitClosed();
}

WalkStatistics DirectoryReader::Statistics() const {
  if (!reading_->prefetch) return {};
  return {.listingsByReader = reading_->prefetch->ListingsByReader()};
}

void DirectoryReader::AbandonAfterTheVisitorRaised() {
  if (options_.giveUpWhenTheVisitorRaises && options_.readAhead) givenUp_ = true;
  Abandon();
}

}  // namespace zwirnel
