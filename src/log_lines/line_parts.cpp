/*
 * Stores parts of lines once in their display form, so that a line can hold a short reference
 * instead. PartOf converts a key's bytes at its first use and afterwards returns the stored part;
 * AppendReference writes a part's number behind a marker, and AppendShown puts the text back. The
 * texts lie end to end in texts_, with ends_ and shownAsItIs_ indexed by part number.
 */
#include "line_parts.h"

#include <cstring>

#include "platform/text/display_text.h"

namespace zwirnel {

namespace {

constexpr size_t kNumberBytes = LineParts::kReferenceSize - 1;

}  // namespace

// The part is stored before the key is given its number, so that a key
// never stands for a part not wholly stored.
std::optional<LineParts::Part> LineParts::PartOf(uint32_t key, std::string_view bytes) {
  // Numbers are kept one higher, so that the 0 that resize fills in means no part yet.
  if (key < numberOfKey_.size() && numberOfKey_[key] != 0) {
    const uint32_t number = numberOfKey_[key] - 1;
    return Part{number, Text(number).size(), shownAsItIs_[number]};
  }
  if (ends_.size() >= kMostParts) return std::nullopt;
  if (key >= numberOfKey_.size()) numberOfKey_.resize(size_t{key} + 1, 0);
  const size_t start = texts_.size();
  bool asItIs = false;
  try {
    asItIs = AppendDisplayText(bytes, texts_);
    ends_.push_back(texts_.size());
    shownAsItIs_.push_back(asItIs);
  } catch (...) {
    texts_.resize(start);
    // shownAsItIs_ grows last, so its size is the count of parts wholly stored.
    ends_.resize(shownAsItIs_.size());
    throw;
  }
  const auto number = static_cast<uint32_t>(ends_.size() - 1);
  numberOfKey_[key] = number + 1;
  return Part{number, texts_.size() - start, asItIs};
}

// Parts stay readable by number, but a key used again is stored as a new part.
void LineParts::ForgetKeys() { numberOfKey_ = {}; }

void LineParts::Clear() { *this = {}; }

void LineParts::AppendReference(uint32_t number, std::string& out) {
  char reference[kReferenceSize] = {kMarker};
  for (size_t byte = 0; byte < kNumberBytes; ++byte) {
    // Seven bits a byte, lowest first, with the high bit set: 300 begins with 0xAC, 0x82.
    reference[1 + byte] = static_cast<char>(0x80 | ((number >> (7 * byte)) & 0x7F));
  }
  out.append(reference, kReferenceSize);
}

void LineParts::AppendShown(std::string_view stored, std::string& out) const {
  for (;;) {
    const void* marker = std::memchr(stored.data(), kMarker, stored.size());
    if (marker == nullptr) break;
    const size_t at = static_cast<size_t>(static_cast<const char*>(marker) - stored.data());
    uint32_t number = 0;
    for (size_t byte = 0; byte < kNumberBytes; ++byte) {
      // A marker must have its whole number behind it, as the length is not checked here.
      number |= static_cast<uint32_t>(static_cast<unsigned char>(stored[at + 1 + byte]) & 0x7F) << (7 * byte);
    }
    out.append(stored.substr(0, at)).append(Text(number));
    stored.remove_prefix(at + kReferenceSize);
  }
  out.append(stored);
}

std::string_view LineParts::Text(uint32_t number) const {
  // With "ab" and "cde" stored, ends_ is 2, 5 and part 1 spans 2 to 5.
  const size_t start = number == 0 ? 0 : ends_[number - 1];
  return std::string_view(texts_).substr(start, ends_[number] - start);
}

}  // namespace zwirnel
