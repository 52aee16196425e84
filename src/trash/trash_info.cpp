/*
 * Builds the text of a .trashinfo file, encoding the path byte by byte, so that a line break in a
 * name cannot split the Path line.
 */
#include "trash/trash_info.h"

#include <array>

namespace zwirnel {

namespace {

bool Unreserved(unsigned char byte) {
  if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')) return true;
  return std::string_view("-_.!~*'()/").find(static_cast<char>(byte)) != std::string_view::npos;
}

}  // namespace

std::string PercentEncoded(std::string_view path) {
  static constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(path.size());
  for (const char character : path) {
    const auto byte = static_cast<unsigned char>(character);
    if (Unreserved(byte)) {
      encoded += character;
    } else {
      encoded += '%';
      // The byte must be unsigned for the shift to give an index from 0 to 15: 0xC3 gives 12 and
      // 3, hence "%C3".
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0F];
    }
  }
  return encoded;
}

std::string TrashInfoText(std::string_view path, std::time_t deleted) {
  std::tm local{};
  localtime_r(&deleted, &local);
  // A four-digit year makes 19 characters, which fit with the closing null.
  std::array<char, 32> date{};
  std::strftime(date.data(), date.size(), "%Y-%m-%dT%H:%M:%S", &local);
  return "[Trash Info]\nPath=" + PercentEncoded(path) + "\nDeletionDate=" + date.data() + "\n";
}

}  // namespace zwirnel
