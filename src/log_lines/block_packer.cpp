/*
 * Compresses text with LZ4, directly through Compress or on a worker thread that the first Submit
 * starts. Submit queues a job, Run compresses it and puts the result in done_, and TakeDone hands
 * over what has gathered. The mutex guards both queues and stopping_, but is not held during
 * compression; hasDone_ can be read without it.
 */
#include "block_packer.h"

#include <lz4.h>

#include <cstring>
#include <new>
#include <utility>

#include "platform/threads/started_thread.h"

namespace zwirnel {

CompressedText Compress(std::string_view text, std::string& scratch) {
  const int size = static_cast<int>(text.size());
  // Room for the worst case; the result is then copied into a buffer of its exact size.
  scratch.resize(static_cast<size_t>(LZ4_compressBound(size)));
  const int packedSize = LZ4_compress_default(text.data(), scratch.data(), size, LZ4_compressBound(size));
  if (packedSize <= 0) throw std::bad_alloc();
  CompressedText packed{std::make_unique_for_overwrite<char[]>(static_cast<size_t>(packedSize)),
                        static_cast<uint32_t>(packedSize), static_cast<uint32_t>(size)};
  std::memcpy(packed.bytes.get(), scratch.data(), static_cast<size_t>(packedSize));
  return packed;
}

BlockPacker::~BlockPacker() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    // A job being compressed goes on, as Run has its own copy with a share in the text; the join
    // below waits for it.
    waiting_.clear();
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

bool BlockPacker::Submit(size_t block, uint64_t ticket, std::shared_ptr<const std::string> text) {
  {
    const std::lock_guard lock(mutex_);
    if (waiting_.size() >= kMostWaiting) return false;
    if (!thread_.joinable()) {
      std::optional<std::jthread> thread = StartedThread([this](const std::stop_token&) { Run(); });
      // Nothing is queued or kept, so the next Submit tries again to start a thread.
      if (!thread) return false;
      thread_ = std::move(*thread);
    }
    waiting_.push_back({block, ticket, std::move(text)});
  }
  wake_.notify_one();
  return true;
}

std::vector<BlockPacker::Done> BlockPacker::TakeDone() {
  const std::lock_guard lock(mutex_);
  // Cleared under the lock that done_ is emptied under, so a result added afterwards sets it
  // again.
  hasDone_.store(false, std::memory_order_release);
  return std::exchange(done_, {});
}

// A job stays at the head of the queue while it is compressed, so that no
// more than kMostWaiting texts are held at once.
void BlockPacker::Run() {
  std::string scratch;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (stopping_) return;
    const Job job = waiting_.front();
    lock.unlock();
    Done done{job.block, job.ticket, {}};
    try {
      done.packed = Compress(*job.text, scratch);
    } catch (const std::bad_alloc&) {
      scratch = {};  // the text stays as it is
    }
    lock.lock();
    // Must come before pop_front, since the destructor has emptied the queue by then.
    if (stopping_) return;
    waiting_.pop_front();
    done_.push_back(std::move(done));
    hasDone_.store(true, std::memory_order_release);
  }
}

}  // namespace zwirnel
