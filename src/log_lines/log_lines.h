#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "block_packer.h"
#include "line_parts.h"

namespace zwirnel {

// The lines of a log as the user sees them (DisplayText). Lines are
// gathered in blocks of about 64 KiB; every block but the last is kept
// compressed with LZ4, which shrinks a report of paths to about a quarter,
// and is unpacked again when one of its lines is read. So a log of a million
// report lines costs a fraction of its text, and reading the lines in order
// unpacks each block once. A full block is compressed on a thread of its
// own while the next one fills (a few blocks at most wait for it, read as
// they are meanwhile), so adding lines costs little more than copying them.
// The two blocks read last stay unpacked: a view of a growing log reads
// from where it shows and from the end, often in two blocks.
//
// A line may be added in parts, one of them shared by many lines (the
// folder of a file in a report): the shared part is kept once (LineParts)
// and each line holds a reference to it, in its block and in the block's
// compressed form. Such a line costs a fraction of its text to add and to
// compress; its text is made when it is read.
class LogLines {
 public:
  LogLines();
  ~LogLines();

  int Count() const { return count_; }
  // The shown text of line index, without a line break; empty for any index
  // that is not a line. The view holds until the next call on this object.
  std::string_view operator[](int index) const;

  // The UTF-16 units of the lines before line index, each with its line
  // break; of all lines for Count.
  size_t Utf16Before(int index) const;
  // The bytes of the lines before line index, each with its line break; of
  // all lines for Count.
  size_t BytesBefore(int index) const;
  // The line that holds a UTF-16 position of the text (line breaks counted
  // as one unit), and the position within that line; the line after the last
  // for a position at or beyond the end.
  std::pair<int, size_t> LineAtUtf16(size_t position) const;

  // Appends DisplayText(bytes) as a line; true when it shows bytes as they
  // are.
  bool Append(std::string_view bytes);
  // Appends the line head + shared + tail, shown as Append shows it, where
  // shared is the text that key stands for (LineParts), every time it comes
  // until ForgetPartKeys: it is kept once. True when the line shows the
  // bytes as they are.
  bool AppendJoined(std::string_view head, uint32_t key, std::string_view shared, std::string_view tail);
  // The keys of AppendJoined given from here on stand for new texts.
  void ForgetPartKeys() { parts_.ForgetKeys(); }
  // Lines added from here on begin a block of their own, so that a copy of
  // them (AppendCopies) can share its blocks.
  void BeginBlock();
  // Appends a copy of each of the lines first to first + count - 1 that
  // are there. A compressed block copied whole, from its first line on,
  // while the last block holds no line yet, is shared rather than copied:
  // its copy costs no memory and no compression.
  void AppendCopies(int first, int count);
  // Keeps the blocks compressed since lines were last added that way.
  void TakeCompressed();
  // Replaces the text of line index with DisplayText(bytes).
  void Replace(int index, std::string_view bytes);
  void Clear();
  // How often lines were replaced or cleared: while it stays, the lines
  // there are the lines that were added there.
  uint64_t Edits() const { return edits_; }

 private:
  // A full block: its lines, each followed by a line break, compressed, or
  // as they are while they wait to be compressed.
  struct PackedBlock {
    std::shared_ptr<const char[]> bytes;  // shared by the copies of the block
    uint32_t packedSize = 0;
    uint32_t storedSize = 0;  // of the lines as compressed, with their references
    uint32_t size = 0;        // of the lines as shown
    bool joined = false;      // whether its lines may hold references to parts
    int firstLine = 0;
    std::shared_ptr<const std::string> waiting;
    uint64_t ticket = 0;  // what the packer's answer for it carries; 0 once compressed here
  };
  // A block's lines as text, and where each line begins in it. The text of
  // a block just sealed is held as the packer holds it, not copied. Lines
  // of the open block may hold references to parts (joined); those of the
  // blocks kept unpacked are shown text.
  struct TextBlock {
    std::string text;                         // the lines, unless they are held
    std::shared_ptr<const std::string> held;  // or the lines held
    std::vector<uint32_t> starts;
    bool joined = false;
    std::string_view Text() const { return held ? std::string_view(*held) : std::string_view(text); }
    // The text, to be changed: no longer held.
    std::string& OwnText();
    void Index();
    std::string_view Line(size_t index) const;
  };

  // What writing a line to the open block tells of it.
  struct Written {
    bool asItIs = true;
    bool joined = false;         // the line holds a reference to a part
    size_t sharedShownSize = 0;  // which shows this many bytes
  };
  // Appends a line break and a line that write appends to the open block;
  // whether it shows the bytes as they are. Should that fail, the block is
  // left as it was.
  template <class Write>
  bool AddLine(const Write& write);
  // The open block as shown: the open block itself, or, where its lines
  // hold references, their shown text, made up to its last line.
  const TextBlock& OpenShown() const;
  // The open block's lines as shown text in the open block itself.
  void ShowOpenBlock();
  // Shares the compressed block that begins at line, when it is copied
  // whole up to end and no line waits in the open block; the line after it
  // then, and line otherwise.
  int SharedBlockAt(int line, int end);
  // The lines of a compressed block.
  int LinesIn(size_t block) const;
  void Seal();
  PackedBlock Pack(const std::string& text, int firstLine);
  int BlockOf(int line) const;
  // The blocks wholly before line index: the compressed blocks before its
  // own, or all of them when it is in the open block.
  int BlocksBefore(int index) const;
  // The text of the block that holds line index (block, as BlocksBefore
  // gives it) up to the line; it stays valid until the next call.
  std::string_view TextBefore(int index, int block) const;
  // The UTF-16 units of a compressed block's text, worked out once.
  size_t BlockUnits(int block) const;
  // The lines of a compressed block as they were compressed, into stored.
  static void Decompress(const PackedBlock& packed, std::string& stored);
  // The block's lines, unpacked into the one of the blocks kept unpacked
  // that was read longest ago, unless it is one of them.
  TextBlock& TextOfBlock(int block) const;
  // The block kept unpacked that gives way to the next one unpacked.
  struct UnpackedBlock;
  UnpackedBlock& LeastRecentlyRead() const { return unpacked_[1 - lastRead_]; }

  BlockPacker packer_;
  uint64_t lastTicket_ = 0;
  std::vector<PackedBlock> packed_;
  TextBlock open_;  // the last block, not yet full
  size_t openShownSize_ = 0;
  mutable TextBlock openShown_;  // of its lines so far, where they are joined
  LineParts parts_;
  int openFirstLine_ = 0;
  int count_ = 0;
  uint64_t edits_ = 0;
  std::string packing_;            // scratch for a block being compressed
  mutable std::string unpacking_;  // and for one being unpacked
  struct UnpackedBlock {
    TextBlock lines;
    int block = -1;
  };
  mutable std::array<UnpackedBlock, 2> unpacked_;
  mutable size_t lastRead_ = 0;
  mutable std::vector<size_t> blockUnits_;  // kUnknown where not yet worked out
};

// The length of UTF-8 text in UTF-16 code units, the unit of the log's
// character positions.
size_t Utf16Length(std::string_view utf8);

// The byte offset in UTF-8 text of the character at a UTF-16 position; the
// end of the text for a position at or beyond it.
size_t Utf8OffsetOf(std::string_view utf8, size_t utf16Position);

}  // namespace zwirnel
