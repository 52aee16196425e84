#include "file_list.h"

#include <cstring>

namespace zwirnel {

FileList::Piece FileList::Stored(StringArena& arena, uint32_t directory, std::string_view first,
                                 std::string_view second) {
  const std::string_view text = arena.Store(first, second);
  return {text.data(), static_cast<uint32_t>(text.size()), directory};
}

uint32_t FileList::AddDirectory(uint32_t parent, std::string_view first, std::string_view second) {
  const Piece piece = Stored(directoryPieces_, parent, first, second);
  const size_t parentLength = parent == kNoDirectory ? 0 : directories_[parent].pathLength;
  directories_.push_back({piece, parentLength + piece.length});
  return static_cast<uint32_t>(directories_.size() - 1);
}

void FileList::AddFile(uint32_t directory, std::string_view name) {
  files_.push_back(Stored(names_, directory, name, {}));
}

// The path is written from its end: the last piece, then each directory up
// to the root, each piece in front of the one before.
void FileList::AppendPathEndingIn(const Piece& last, size_t length, std::string& out) const {
  const size_t start = out.size();
  out.resize(start + length);
  char* end = out.data() + start + length;
  for (const Piece* piece = &last;; piece = &directories_[piece->directory].piece) {
    end -= piece->length;
    std::memcpy(end, piece->text, piece->length);
    if (piece->directory == kNoDirectory) break;
  }
}

}  // namespace zwirnel
