// LogLines consists of these parts, in this order:
//
// - Constants: the block size (about 64 KiB of text), the most text a block
//   of shared parts shows (1 MiB), and the UTF-16 count of a lead byte.
// - TextBlock: one block's text with the start of each of its lines; it
//   either owns its text or shares it with the packer.
// - Reading: a line by its index, the UTF-16 units and bytes before a line
//   (counted a block at a time), and the line at a UTF-16 position.
// - Adding: a line into the open block as its shown text (Append), or in its
//   parts with a shared part kept once (AppendJoined, LineParts); the open
//   block's lines made where they hold references; a new block for a
//   report; copies of earlier lines (a report repeated), which share the
//   earlier blocks where whole blocks are copied.
// - Changing: a line replaced in place (its block turns into shown text),
//   and everything cleared.
// - Sealing and packing: a full block handed to the packer's thread
//   (BlockPacker), or compressed here when it will not take it; what the
//   packer finished taken in; the sealed block kept as one of the two
//   unpacked.
// - Unpacking: the block of a line, found by binary search, unpacked into
//   one of the two blocks kept unpacked (the one read less recently goes);
//   a block still waiting for the packer is read as it is.
// - UTF-16 helpers: lengths and offsets of UTF-8 text in UTF-16 units.

#include "log_lines.h"

#include <lz4.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/text/display_text.h"
#include "platform/text/text_decoding.h"

namespace zwirnel {

namespace {

// Why this value: docs/decisions.md, "The log's blocks: 64 KiB".
constexpr size_t kBlockSize = size_t{64} * 1024;
// A block whose lines hold references shows at most about this much text,
// so that a block unpacked stays small whatever its parts.
constexpr size_t kMostShownInBlock = size_t{1} << 20;
constexpr size_t kUnknown = static_cast<size_t>(-1);

// The UTF-16 units of the character that starts with lead: a character
// outside the basic plane, four bytes in UTF-8, takes two.
size_t Utf16UnitsOf(char lead) { return static_cast<unsigned char>(lead) >= 0xF0 ? 2 : 1; }

}  // namespace

LogLines::LogLines() = default;
LogLines::~LogLines() = default;

// Shown text holds no line break, so every one ends a line.
void LogLines::TextBlock::Index() {
  const std::string_view lines = Text();
  starts.clear();
  for (size_t start = 0; start < lines.size(); start = lines.find('\n', start) + 1) {
    starts.push_back(static_cast<uint32_t>(start));
  }
}

std::string& LogLines::TextBlock::OwnText() {
  if (held) text.assign(*std::exchange(held, nullptr));
  return text;
}

std::string_view LogLines::TextBlock::Line(size_t index) const {
  const std::string_view lines = Text();
  const size_t end = index + 1 < starts.size() ? starts[index + 1] : lines.size();
  return lines.substr(starts[index], end - starts[index] - 1);
}

std::string_view LogLines::operator[](int index) const {
  if (index < 0 || index >= count_) return {};
  if (index >= openFirstLine_) return OpenShown().Line(static_cast<size_t>(index - openFirstLine_));
  const int block = BlockOf(index);
  return TextOfBlock(block).Line(static_cast<size_t>(index - packed_[static_cast<size_t>(block)].firstLine));
}

size_t LogLines::Utf16Before(int index) const {
  const int blocks = BlocksBefore(index);
  size_t units = 0;
  for (int block = 0; block < blocks; ++block) units += BlockUnits(block);
  return units + Utf16Length(TextBefore(index, blocks));
}

size_t LogLines::BytesBefore(int index) const {
  const int blocks = BlocksBefore(index);
  size_t bytes = 0;
  for (int block = 0; block < blocks; ++block) bytes += packed_[static_cast<size_t>(block)].size;
  return bytes + TextBefore(index, blocks).size();
}

int LogLines::BlocksBefore(int index) const {
  return index >= openFirstLine_ ? static_cast<int>(packed_.size()) : BlockOf(index);
}

std::string_view LogLines::TextBefore(int index, int block) const {
  const bool open = block == static_cast<int>(packed_.size());
  const TextBlock& text = open ? OpenShown() : TextOfBlock(block);
  const size_t line =
      static_cast<size_t>(index - (open ? openFirstLine_ : packed_[static_cast<size_t>(block)].firstLine));
  return text.Text().substr(0, line < text.starts.size() ? text.starts[line] : text.Text().size());
}

std::pair<int, size_t> LogLines::LineAtUtf16(size_t position) const {
  int block = 0;
  for (; block < static_cast<int>(packed_.size()) && position >= BlockUnits(block); ++block) {
    position -= BlockUnits(block);
  }
  const bool open = block == static_cast<int>(packed_.size());
  const TextBlock& text = open ? OpenShown() : TextOfBlock(block);
  const int firstLine = open ? openFirstLine_ : packed_[static_cast<size_t>(block)].firstLine;
  for (size_t line = 0; line < text.starts.size(); ++line) {
    const size_t length = Utf16Length(text.Line(line));
    if (position <= length) return {firstLine + static_cast<int>(line), position};
    position -= length + 1;
  }
  return {count_, 0};
}

size_t LogLines::BlockUnits(int block) const {
  const size_t index = static_cast<size_t>(block);
  if (blockUnits_.size() <= index) blockUnits_.resize(packed_.size(), kUnknown);
  if (blockUnits_[index] == kUnknown) blockUnits_[index] = Utf16Length(TextOfBlock(block).Text());
  return blockUnits_[index];
}

template <class Write>
bool LogLines::AddLine(const Write& write) {
  if (packer_.HasDone()) TakeCompressed();
  const size_t start = open_.text.size();
  open_.starts.push_back(static_cast<uint32_t>(start));
  Written written;
  try {
    written = write(open_.text);
    open_.text += '\n';
  } catch (...) {
    open_.text.resize(start);
    open_.starts.pop_back();
    throw;
  }
  ++count_;
  const size_t stored = open_.text.size() - start;
  openShownSize_ += written.joined ? stored - LineParts::kReferenceSize + written.sharedShownSize : stored;
  open_.joined = open_.joined || written.joined;
  if (open_.text.size() >= kBlockSize || openShownSize_ >= kMostShownInBlock) Seal();
  return written.asItIs;
}

// The shown text goes straight into the open block.
bool LogLines::Append(std::string_view bytes) {
  return AddLine([bytes](std::string& text) { return Written{.asItIs = AppendDisplayText(bytes, text)}; });
}

// A shared part no longer than a reference to it stands in the line itself.
bool LogLines::AppendJoined(std::string_view head, uint32_t key, std::string_view shared, std::string_view tail) {
  return AddLine([&](std::string& text) {
    Written written{.asItIs = AppendDisplayText(head, text)};
    const std::optional<LineParts::Part> part = parts_.PartOf(key, shared);
    if (part && part->shownSize > LineParts::kReferenceSize) {
      LineParts::AppendReference(part->number, text);
      written.joined = true;
      written.sharedShownSize = part->shownSize;
      written.asItIs = written.asItIs && part->shownAsItIs;
    } else {
      written.asItIs = AppendDisplayText(shared, text) && written.asItIs;
    }
    written.asItIs = AppendDisplayText(tail, text) && written.asItIs;
    return written;
  });
}

// Lines are made where they were not made yet; should that fail, those
// made stay.
const LogLines::TextBlock& LogLines::OpenShown() const {
  if (!open_.joined) return open_;
  const std::string_view stored(open_.text);
  for (size_t line = openShown_.starts.size(); line < open_.starts.size(); ++line) {
    const size_t start = open_.starts[line];
    const size_t end = line + 1 < open_.starts.size() ? open_.starts[line + 1] : stored.size();
    const size_t shownStart = openShown_.text.size();
    try {
      parts_.AppendShown(stored.substr(start, end - start), openShown_.text);
      openShown_.starts.push_back(static_cast<uint32_t>(shownStart));
    } catch (...) {
      openShown_.text.resize(shownStart);
      throw;
    }
  }
  return openShown_;
}

void LogLines::ShowOpenBlock() {
  if (!open_.joined) return;
  OpenShown();
  open_.text = std::move(openShown_.text);
  open_.starts = std::move(openShown_.starts);
  open_.joined = false;
  openShown_ = {};
}

void LogLines::BeginBlock() {
  if (!open_.starts.empty()) Seal();
}

// A line of the open block is copied out first: its copy goes into the
// same text, which may move as it grows.
void LogLines::AppendCopies(int first, int count) {
  const int end = std::min(count_, first + std::max(count, 0));
  for (int line = std::max(first, 0); line < end;) {
    if (const int after = SharedBlockAt(line, end); after != line) {
      line = after;
      continue;
    }
    const std::string_view shown = (*this)[line];
    const std::string copied = line >= openFirstLine_ ? std::string(shown) : std::string();
    const std::string_view copy = line >= openFirstLine_ ? std::string_view(copied) : shown;
    AddLine([copy](std::string& text) {
      text.append(copy);
      return Written{};
    });
    ++line;
  }
}

int LogLines::SharedBlockAt(int line, int end) {
  if (!open_.starts.empty() || line >= openFirstLine_) return line;
  const size_t block = static_cast<size_t>(BlockOf(line));
  const PackedBlock& source = packed_[block];
  if (source.firstLine != line || !source.bytes || line + LinesIn(block) > end) return line;
  PackedBlock copy;
  copy.bytes = source.bytes;
  copy.packedSize = source.packedSize;
  copy.storedSize = source.storedSize;
  copy.size = source.size;
  copy.joined = source.joined;
  copy.firstLine = count_;
  const int lines = LinesIn(block);
  packed_.push_back(std::move(copy));
  count_ += lines;
  openFirstLine_ = count_;
  return line + lines;
}

int LogLines::LinesIn(size_t block) const {
  const int next = block + 1 < packed_.size() ? packed_[block + 1].firstLine : openFirstLine_;
  return next - packed_[block].firstLine;
}

void LogLines::Replace(int index, std::string_view bytes) {
  if (index < 0 || index >= count_) return;
  const bool open = index >= openFirstLine_;
  if (open) ShowOpenBlock();
  const size_t packed = open ? 0 : static_cast<size_t>(BlockOf(index));
  TextBlock& block = open ? open_ : TextOfBlock(static_cast<int>(packed));
  const int firstLine = open ? openFirstLine_ : packed_[packed].firstLine;
  const std::string_view old = block.Line(static_cast<size_t>(index - firstLine));
  const size_t oldStart = static_cast<size_t>(old.data() - block.Text().data());
  std::string& text = block.OwnText();
  text.replace(oldStart, old.size(), DisplayText(bytes));
  block.Index();
  ++edits_;
  if (open) {
    openShownSize_ = text.size();
    return;
  }
  packed_[packed] = Pack(text, firstLine);
  if (packed < blockUnits_.size()) blockUnits_[packed] = kUnknown;
}

void LogLines::Clear() {
  ++edits_;
  packed_.clear();
  open_ = {};
  openShownSize_ = 0;
  openShown_ = {};
  parts_.Clear();
  openFirstLine_ = 0;
  count_ = 0;
  unpacked_ = {};
  blockUnits_.clear();
}

void LogLines::TakeCompressed() {
  for (BlockPacker::Done& done : packer_.TakeDone()) {
    if (done.block >= packed_.size() || !done.packed.bytes) continue;
    PackedBlock& block = packed_[done.block];
    if (block.ticket != done.ticket) continue;  // replaced or cleared meanwhile
    block.bytes = std::move(done.packed.bytes);
    block.packedSize = done.packed.packedSize;
    block.waiting.reset();
    block.ticket = 0;
  }
}

// The packer takes the block's text when it can; otherwise it is
// compressed here. When either fails (out of memory), the lines stay in the
// open block as they were. The text, held as the packer holds it, and where
// its lines begin, stay as one of the blocks kept unpacked: a view of the
// log's end, the place a growing log is shown at, reads the lines just
// sealed next. That block's own room for text becomes the open block's.
// Lines that hold references are shown text only where they were read, and
// are made again when read.
void LogLines::Seal() {
  if (packed_.size() == packed_.capacity()) packed_.reserve(packed_.size() * 2 + 1);
  const auto text = std::make_shared<std::string>(std::move(open_.text));
  PackedBlock block;
  block.ticket = ++lastTicket_;
  try {
    if (packer_.Submit(packed_.size(), block.ticket, text)) {
      block.storedSize = static_cast<uint32_t>(text->size());
      block.firstLine = openFirstLine_;
      block.waiting = text;
    } else {
      block = Pack(*text, openFirstLine_);
    }
  } catch (...) {
    open_.text = std::move(*text);
    throw;
  }
  block.size = static_cast<uint32_t>(openShownSize_);
  block.joined = open_.joined;
  packed_.push_back(std::move(block));
  if (open_.joined) {
    open_.text = {};
    openShown_ = {};
  } else {
    UnpackedBlock& sealed = LeastRecentlyRead();
    sealed.lines.held = text;
    sealed.lines.starts.swap(open_.starts);
    sealed.block = static_cast<int>(packed_.size()) - 1;
    lastRead_ = 1 - lastRead_;
    open_.text.swap(sealed.lines.text);
    open_.text.clear();
  }
  open_.starts.clear();
  open_.joined = false;
  openShownSize_ = 0;
  openFirstLine_ = count_;
  open_.text.reserve(kBlockSize);
}

LogLines::PackedBlock LogLines::Pack(const std::string& text, int firstLine) {
  CompressedText packed = Compress(text, packing_);
  PackedBlock block;
  block.bytes = std::move(packed.bytes);
  block.packedSize = packed.packedSize;
  block.storedSize = packed.size;
  block.size = packed.size;
  block.firstLine = firstLine;
  return block;
}

int LogLines::BlockOf(int line) const {
  const auto after = std::upper_bound(packed_.begin(), packed_.end(), line,
                                      [](int wanted, const PackedBlock& block) { return wanted < block.firstLine; });
  return static_cast<int>(after - packed_.begin()) - 1;
}

LogLines::TextBlock& LogLines::TextOfBlock(int block) const {
  if (unpacked_[1 - lastRead_].block == block) lastRead_ = 1 - lastRead_;
  if (unpacked_[lastRead_].block == block) return unpacked_[lastRead_].lines;
  UnpackedBlock& into = LeastRecentlyRead();
  const PackedBlock& packed = packed_[static_cast<size_t>(block)];
  into.block = -1;
  if (packed.waiting && !packed.joined) {
    into.lines.held = packed.waiting;
  } else if (!packed.joined) {
    into.lines.held.reset();
    Decompress(packed, into.lines.text);
  } else {
    into.lines.held.reset();
    if (!packed.waiting) Decompress(packed, unpacking_);
    into.lines.text.clear();
    parts_.AppendShown(packed.waiting ? *packed.waiting : unpacking_, into.lines.text);
  }
  into.lines.Index();
  into.block = block;
  lastRead_ = 1 - lastRead_;
  return into.lines;
}

void LogLines::Decompress(const PackedBlock& packed, std::string& stored) {
  stored.resize(packed.storedSize);
  LZ4_decompress_safe(packed.bytes.get(), stored.data(), static_cast<int>(packed.packedSize),
                      static_cast<int>(packed.storedSize));
}

size_t Utf16Length(std::string_view utf8) {
  size_t units = 0;
  for (const char byte : utf8) {
    if (!IsUtf8Continuation(static_cast<unsigned char>(byte))) units += Utf16UnitsOf(byte);
  }
  return units;
}

size_t Utf8OffsetOf(std::string_view utf8, size_t utf16Position) {
  size_t units = 0;
  for (size_t offset = 0; offset < utf8.size(); ++offset) {
    if (IsUtf8Continuation(static_cast<unsigned char>(utf8[offset]))) continue;
    if (units >= utf16Position) return offset;
    units += Utf16UnitsOf(utf8[offset]);
  }
  return utf8.size();
}

}  // namespace zwirnel
