#include "member_lines.h"

#include <charconv>
#include <exception>
#include <stdexcept>

#include "platform/threads/started_thread.h"

namespace zwirnel {

namespace {

// How many batches go round between the two threads, and how many bytes of
// lines make a batch full.
constexpr size_t kBatches = 4;
constexpr size_t kBatchBytes = size_t{1} << 18;

// How far ahead in the members the maker asks for an entry, and for its
// pieces.
constexpr size_t kEntryDistance = 16;
constexpr size_t kPiecesDistance = 8;

}  // namespace

MemberLines::MemberLines(const FileList& files, const NameGroups& groups, Made made)
    : files_(files),
      groups_(groups),
      form_(made),
      folderPaths_(made == Made::kInParts ? files.DirectoryCount() : 0),
      made_(kBatches),
      spare_(kBatches) {
  for (size_t batch = 0; batch < kBatches; ++batch) spare_.Push(Batch{});
  // Without a thread, the lines are made as they are asked for.
  if (std::optional<std::jthread> maker = StartedThread([this](const std::stop_token&) { Make(); }))
    maker_ = std::move(*maker);
}

MemberLines::~MemberLines() {
  made_.Cancel();
  spare_.Cancel();
  if (maker_.joinable()) maker_.join();
}

MemberLines::Line MemberLines::Next() {
  if (nextLine_ == current_.lineEnds.size()) {
    if (!TakeNextBatch()) throw std::logic_error("more report lines asked for than made");
    nextLine_ = 0;
  }
  const size_t line = nextLine_++;
  const std::string_view text(current_.text);
  const size_t start = line == 0 ? 0 : current_.lineEnds[line - 1];
  const size_t pathStart = current_.pathStarts[line];
  const size_t end = current_.lineEnds[line];
  return {text.substr(start, end - start), text.substr(pathStart, end - pathStart)};
}

// Made in parts, a line's text is its head and name, its path the name.
MemberLineParts MemberLines::NextInParts() {
  const Line line = Next();
  const size_t index = nextLine_ - 1;
  return {line.text.substr(0, line.text.size() - line.path.size()), current_.folders[index],
          current_.folderPaths[index], line.path};
}

// From the maker, handing the batch shown back to it; or, without one,
// made here into the same batch.
bool MemberLines::TakeNextBatch() {
  if (!maker_.joinable()) return Fill(current_, cursor_);
  spare_.Push(std::move(current_));
  std::optional<Batch> batch = made_.Pop();
  if (!batch) return false;
  current_ = std::move(*batch);
  return true;
}

void MemberLines::Make() {
  try {
    Cursor cursor;
    for (;;) {
      std::optional<Batch> batch = spare_.Pop();
      if (!batch) return;
      if (!Fill(*batch, cursor)) break;
      if (!made_.Push(std::move(*batch))) return;
    }
    made_.Close();
  } catch (...) {
    made_.Close(std::current_exception());
  }
}

// A batch is full once it holds kBatchBytes; the lines of one group may lie
// in several.
bool MemberLines::Fill(Batch& batch, Cursor& cursor) {
  batch.text.clear();
  batch.pathStarts.clear();
  batch.lineEnds.clear();
  batch.folders.clear();
  batch.folderPaths.clear();
  const LargeVector<NameGroups::Group>& groups = groups_.Groups();
  for (; cursor.group < groups.size() && batch.text.size() < kBatchBytes; ++cursor.group, cursor.number = 0) {
    const NameGroups::Group& group = groups[cursor.group];
    if (group.size < 2) continue;
    for (; cursor.number < group.size && batch.text.size() < kBatchBytes; ++cursor.number) {
      AppendLine(group.start + cursor.number, cursor.number, batch);
    }
    if (cursor.number < group.size) break;
  }
  return !batch.lineEnds.empty();
}

// Made in parts, a line is its number and the member's name; the path of
// its directory comes from those made.
void MemberLines::AppendLine(size_t at, uint32_t number, Batch& batch) {
  const LargeVector<uint32_t>& members = groups_.Members();
  if (at + kEntryDistance < members.size()) files_.PrefetchEntry(members[at + kEntryDistance]);
  if (at + kPiecesDistance < members.size()) files_.PrefetchPieces(members[at + kPiecesDistance]);
  char digits[16];
  const char* digitsEnd = std::to_chars(digits, digits + sizeof digits, number).ptr;
  batch.text.append(digits, static_cast<size_t>(digitsEnd - digits)).append(": ");
  batch.pathStarts.push_back(batch.text.size());
  if (form_ == Made::kWhole) {
    files_.AppendPath(members[at], batch.text);
  } else {
    const uint32_t folder = files_.DirectoryOf(members[at]);
    batch.folders.push_back(folder);
    batch.folderPaths.push_back(FolderPath(folder));
    batch.text.append(files_.Name(members[at]));
  }
  batch.lineEnds.push_back(batch.text.size());
}

std::string_view MemberLines::FolderPath(uint32_t directory) {
  std::string_view& path = folderPaths_[directory];
  if (path.data() == nullptr) {
    folderPath_.clear();
    files_.AppendDirectoryPath(directory, folderPath_);
    path = folderTexts_.Store(folderPath_);
  }
  return path;
}

}  // namespace zwirnel
