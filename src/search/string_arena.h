#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace zwirnel {

// Stores many short strings back to back in large blocks, so that a million
// paths cost their bytes and little more. Stored strings never move.
class StringArena {
 public:
  // Stores first followed by second and returns the stored string.
  std::string_view Store(std::string_view first, std::string_view second = {});

  // Where a string lies, as the number of its block and its offset there:
  // fewer bytes than its address for a table that keeps many. A block holds
  // kBlockSize bytes unless a single string is longer.
  struct Place {
    size_t block;
    size_t offset;
  };
  static constexpr size_t kBlockSize = size_t{4} << 20;
  // The place of stored, the string that Store returned last.
  Place PlaceOfLast(std::string_view stored) const {
    return {blocks_.size() - 1, static_cast<size_t>(stored.data() - blocks_.back().get())};
  }
  const char* At(Place place) const { return blocks_[place.block].get() + place.offset; }

  // The bytes of every string stored.
  size_t BytesStored() const { return stored_; }

 private:
  struct FreeBlock {
    void operator()(char* block) const noexcept;
  };

  char* Reserve(size_t size);

  std::vector<std::unique_ptr<char[], FreeBlock>> blocks_;
  size_t used_ = 0;      // bytes used in the last block
  size_t capacity_ = 0;  // size of the last block
  size_t stored_ = 0;
};

}  // namespace zwirnel
