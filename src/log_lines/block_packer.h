#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace zwirnel {

// A block of text compressed with LZ4.
struct CompressedText {
  std::unique_ptr<char[]> bytes;
  uint32_t packedSize = 0;
  uint32_t size = 0;  // of the text
};

// Compresses text, using scratch for the room it needs on the way; raises
// std::bad_alloc when it cannot.
CompressedText Compress(std::string_view text, std::string& scratch);

// Compresses blocks of text on a thread of its own, so that the thread
// that adds lines to a log does not wait for it. It takes a few blocks at a
// time; the caller compresses what it does not take.
class BlockPacker {
 public:
  struct Done {
    size_t block;
    uint64_t ticket;
    CompressedText packed;  // no bytes when it could not be compressed
  };

  BlockPacker() = default;
  BlockPacker(const BlockPacker&) = delete;
  BlockPacker& operator=(const BlockPacker&) = delete;
  // Drops what still waits and stops the thread.
  ~BlockPacker();

  // Has text compressed, with the block and ticket it belongs to; false
  // when kMostWaiting blocks wait already or the system gives no thread.
  bool Submit(size_t block, uint64_t ticket, std::shared_ptr<const std::string> text);

  // Whether blocks were compressed since TakeDone was last called.
  bool HasDone() const { return hasDone_.load(std::memory_order_acquire); }
  std::vector<Done> TakeDone();

 private:
  static constexpr size_t kMostWaiting = 4;

  struct Job {
    size_t block;
    uint64_t ticket;
    std::shared_ptr<const std::string> text;
  };

  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> waiting_;
  std::vector<Done> done_;
  std::atomic<bool> hasDone_{false};
  bool stopping_ = false;
  std::jthread thread_;
};

}  // namespace zwirnel
