#include "report_view.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cwchar>
#include <numeric>

#include "compare/content_classes.h"
#include "json_text.h"
#include "platform/files/file_facts.h"
#include "platform/text/display_text.h"
#include "platform/text/text_decoding.h"

namespace zwirnel {

namespace {

// How many members' facts are looked up together, at most, unless one
// group has more.
constexpr size_t kMembersLookedUpTogether = 256;
constexpr auto kMinDrawInterval = std::chrono::milliseconds(50);
constexpr char kClearLine[] = "\r\x1b[K";

size_t TerminalWidth(std::FILE* terminal) {
  winsize size{};
  if (ioctl(fileno(terminal), TIOCGWINSZ, &size) == 0 && size.ws_col > 1) return size.ws_col;
  return 80;
}

}  // namespace

std::string CutToColumns(const std::string& text, size_t columns) {
  size_t used = 0;
  for (size_t pos = 0; pos < text.size();) {
    const DecodedChar c = DecodeCharAt(text, pos);
    const int width = wcwidth(static_cast<wchar_t>(c.codePoint));
    used += width < 0 ? 1 : static_cast<size_t>(width);
    if (used > columns) return text.substr(0, pos);
    pos += c.length;
  }
  return text;
}

ReportView::ReportView(OutputSink& out, ReportFormat format, bool content, std::FILE* status, StatusLine statusLine,
                       const std::atomic<int>& interrupted, size_t lookers)
    : out_(out),
      format_(format),
      content_(content),
      status_(status),
      statusLine_(statusLine),
      interrupted_(interrupted),
      facts_(lookers) {
  if (statusLine_ == StatusLine::kSharedWithOutput) out_.SetBeforeWrite([this] { ClearStatusLine(); });
}

void ReportView::AppendLog(std::string_view line) {
  StopWhenInterrupted();
  if (format_ != ReportFormat::kLog) return;
  if (content_ && memberLines_.size() < paths_.size()) return AppendMemberLine(line);
  AppendDisplayText(line, out_.Pending());
  out_.Append('\n');
  out_.EndRecord();
}

// With content compared, a group's lines wait for its last one; then each
// gets its content's number, " (=0)", or " (?)" when it cannot be read.
void ReportView::AppendMemberLine(std::string_view line) {
  memberLines_.emplace_back(line);
  if (memberLines_.size() < groupSize_) return;
  const std::vector<std::optional<uint32_t>> classes = ContentClassesOfGroup();
  for (size_t member = 0; member < classes.size(); ++member) {
    AppendDisplayText(memberLines_[member], out_.Pending());
    out_.Append(classes[member] ? " (=" + std::to_string(*classes[member]) + ")\n" : std::string(" (?)\n"));
  }
  out_.EndRecord();
  paths_.clear();
  memberLines_.clear();
}

// With content compared, each path is followed by its content's number
// (nothing when it cannot be read), each ended by a NUL.
void ReportView::AppendNullSeparatedContent() {
  const std::vector<std::optional<uint32_t>> classes = ContentClassesOfGroup();
  for (size_t member = 0; member < classes.size(); ++member) {
    out_.Append(paths_[member]);
    out_.Append('\0');
    if (classes[member]) out_.Append(std::to_string(*classes[member]));
    out_.Append('\0');
  }
  out_.Append('\0');
  out_.EndRecord();
  paths_.clear();
}

void ReportView::GroupMember(uint32_t number, uint32_t groupSize, std::string_view path) {
  const bool last = number + 1 == groupSize;
  if (content_ && format_ != ReportFormat::kJsonLines) {
    if (number == 0) paths_.clear();
    groupSize_ = groupSize;
    paths_.emplace_back(path);
    if (format_ == ReportFormat::kNullSeparated && last) AppendNullSeparatedContent();
  } else if (format_ == ReportFormat::kNullSeparated) {
    out_.Append(path);
    out_.Append('\0');
    if (!last) return;
    out_.Append('\0');
    out_.EndRecord();
  } else if (format_ == ReportFormat::kJsonLines) {
    waitingPaths_.emplace_back(path);
    if (!last) return;
    waitingGroups_.push_back(groupSize);
    // A group whose content is compared is read anyway, and waits for none.
    if (content_ || waitingPaths_.size() >= kMembersLookedUpTogether) WriteWaitingGroups();
  }
}

// Members of a group the run did not end are neither looked up nor written.
void ReportView::Finish() {
  waitingPaths_.resize(std::accumulate(waitingGroups_.begin(), waitingGroups_.end(), size_t{0}));
  if (!waitingGroups_.empty()) WriteWaitingGroups();
}

// Each group's paths, sizes and times are gathered apart and written
// together.
void ReportView::WriteWaitingGroups() {
  const std::vector<std::optional<FileFacts>> facts = facts_.Of(waitingPaths_);
  size_t first = 0;
  for (const size_t size : waitingGroups_) {
    record_.assign("{\"paths\": [");
    sizes_.clear();
    mtimes_.clear();
    for (size_t member = first; member < first + size; ++member) {
      if (member > first) {
        record_.append(", ");
        sizes_.append(", ");
        mtimes_.append(", ");
      }
      AppendJsonString(waitingPaths_[member], record_);
      AppendJsonFacts(facts[member]);
    }
    record_.append("], \"sizes\": [").append(sizes_).append("], \"mtimes\": [").append(mtimes_).append("]");
    if (content_) {
      paths_.assign(waitingPaths_.begin() + static_cast<std::ptrdiff_t>(first),
                    waitingPaths_.begin() + static_cast<std::ptrdiff_t>(first + size));
      AppendJsonContent();
    }
    out_.Append(record_.append("}\n"));
    out_.EndRecord();
    first += size;
  }
  waitingPaths_.clear();
  waitingGroups_.clear();
}

void ReportView::AppendJsonFacts(const std::optional<FileFacts>& facts) {
  if (!facts) {
    sizes_.append("null");
    mtimes_.append("null");
    return;
  }
  sizes_.append(std::to_string(facts->size));
  AppendJsonTime(facts->modified, mtimes_);
}

void ReportView::SetStatus(int field, std::string_view text) {
  StopWhenInterrupted();
  if (statusLine_ != StatusLine::kNone) fields_.at(static_cast<size_t>(field)).assign(text);
}

// Refreshes come every few files whether or not there is a status line,
// so Ctrl+C is noticed here too.
void ReportView::Refresh() {
  StopWhenInterrupted();
  if (statusLine_ == StatusLine::kNone) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastDraw_ < kMinDrawInterval) return;
  lastDraw_ = now;
  DrawStatusLine();
}

// On a terminal shared with the output, the lines written so far go first,
// so that every report line stands on a line of its own.
void ReportView::DrawStatusLine() {
  if (statusLine_ == StatusLine::kSharedWithOutput) out_.WriteCompleteRecords();
  const std::string line =
      DisplayText(fields_[3] + " " + fields_[1] + " Verz. | " + fields_[2] + " Dateien |" + fields_[0]);
  const std::string shown = CutToColumns(line, TerminalWidth(status_) - 1);
  std::fprintf(status_, "\r%s\x1b[K", shown.c_str());
  std::fflush(status_);
  statusShown_ = true;
}

void ReportView::ClearStatusLine() {
  if (!statusShown_) return;
  std::fputs(kClearLine, status_);
  std::fflush(status_);
  statusShown_ = false;
}

// Members with the same number have the same bytes; null for one that
// cannot be read.
void ReportView::AppendJsonContent() {
  record_.append(", \"content\": [");
  const std::vector<std::optional<uint32_t>> classes = ContentClassesOfGroup();
  for (size_t member = 0; member < classes.size(); ++member) {
    if (member > 0) record_.append(", ");
    record_.append(classes[member] ? std::to_string(*classes[member]) : "null");
  }
  record_.append("]");
}

// Ctrl+C stops the comparison at the next read and ends the run.
std::vector<std::optional<uint32_t>> ReportView::ContentClassesOfGroup() const {
  std::vector<std::optional<uint32_t>> classes =
      ContentClasses(paths_, [this] { return interrupted_.load(std::memory_order_relaxed) != 0; });
  StopWhenInterrupted();
  return classes;
}

}  // namespace zwirnel
