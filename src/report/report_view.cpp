#include "report_view.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cwchar>
#include <numeric>
#include <utility>

#include "compare/groups_compared.h"
#include "json_lines.h"
#include "platform/files/file_facts.h"
#include "platform/text/display_text.h"
#include "platform/text/text_decoding.h"
#include "search/search_run.h"

namespace zwirnel {

namespace {

// How many members' facts are looked up, or contents compared, together, at
// most, unless one group has more.
constexpr size_t kMembersLookedUpTogether = 2048;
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
      facts_(lookers, 2 * lookers),
      comparisons_(2 * lookers),
      lineMakers_(2 * lookers) {
  if (statusLine_ == StatusLine::kSharedWithOutput) out_.SetBeforeWrite([this] { ClearStatusLine(); });
}

void ReportView::AppendLog(std::string_view line) {
  StopWhenInterrupted();
  if (format_ != ReportFormat::kLog) return;
  if (!content_ || waitingPaths_.empty()) return AppendLine(line);
  queued_.emplace_back(line);
}

void ReportView::AppendLine(std::string_view line) {
  AppendDisplayText(line, out_.Pending());
  out_.Append('\n');
  out_.EndRecord();
}

// With content compared, a group's lines wait until their contents are.
// The path is taken before Ctrl+C is looked for: in JSON and with -0 a
// group is whole with its last member's path, and is written even where
// Ctrl+C comes with that member.
void ReportView::AppendMember(const MemberLine& member) {
  TakeMemberPath(member);
  StopWhenInterrupted();
  if (format_ != ReportFormat::kLog) return;
  if (!content_) return AppendLine(member.text);
  waitingLines_.emplace_back(member.text);
  if (member.number + 1 == member.groupSize) GroupEnded(member.groupSize);
}

void ReportView::TakeMemberPath(const MemberLine& member) {
  const bool last = member.number + 1 == member.groupSize;
  if (content_ || format_ == ReportFormat::kJsonLines) {
    waitingPaths_.emplace_back(member.path);
    // In the log, the group ends with its last member's line.
    if (last && format_ != ReportFormat::kLog) GroupEnded(member.groupSize);
  } else if (format_ == ReportFormat::kNullSeparated) {
    out_.Append(member.path);
    out_.Append('\0');
    if (!last) return;
    out_.Append('\0');
    out_.EndRecord();
  }
}

void ReportView::GroupEnded(size_t groupSize) {
  waitingGroups_.push_back(groupSize);
  queued_.emplace_back(std::nullopt);
  if (waitingPaths_.size() >= kMembersLookedUpTogether) WriteWaitingGroups([this] { return InterruptedNow(); });
}

void ReportView::Finish() {
  WriteWhatWaits([this] { return InterruptedNow(); });
}

void ReportView::WriteWhatWaits(const std::function<bool()>& stop) {
  ForgetUnendedGroup();
  if (!waitingGroups_.empty()) WriteWaitingGroups(stop);
  reportUnwritten_ = false;
}

// Members of a group the run did not end are neither looked up nor written.
void ReportView::ForgetUnendedGroup() {
  const size_t ended = std::accumulate(waitingGroups_.begin(), waitingGroups_.end(), size_t{0});
  waitingPaths_.resize(ended);
  waitingLines_.resize(std::min(waitingLines_.size(), ended));
}

// Contents are not compared once a run has failed or was stopped: only the
// log's lines before the first group that waits for its contents are
// written.
void ReportView::Abandon() {
  const bool cutShort = reportUnwritten_;
  if (content_) {
    WriteLinesBeforeTheWaitingGroups();
  } else {
    WriteWhatWaits({});
  }
  reportUnwritten_ = false;
  if (cutShort && format_ == ReportFormat::kLog) AppendLine(kReportCutShort);
}

void ReportView::WriteLinesBeforeTheWaitingGroups() {
  for (const std::optional<std::string>& line : queued_) {
    if (!line) break;
    AppendLine(*line);
  }
  queued_.clear();
  waitingPaths_.clear();
  waitingLines_.clear();
  waitingGroups_.clear();
}

// The groups that waited, and in the log the lines between them, in their
// order. The content (and in JSON the facts) of each group is looked at
// before any is written.
void ReportView::WriteWaitingGroups(const std::function<bool()>& stop) {
  const std::vector<std::string> paths = std::exchange(waitingPaths_, {});
  const std::vector<std::string> lines = std::exchange(waitingLines_, {});
  const std::vector<size_t> sizes = std::exchange(waitingGroups_, {});
  const std::vector<std::optional<std::string>> queued = std::exchange(queued_, {});
  std::vector<GroupClasses> compared;
  if (content_) {
    compared = CompareGroups(comparisons_, paths, sizes, stop);
    if (stop && stop()) throw Interrupted();
  }
  if (format_ == ReportFormat::kJsonLines) return WriteJsonGroups(paths, sizes, compared, stop);
  size_t group = 0;
  size_t first = 0;
  for (const std::optional<std::string>& line : queued) {
    if (line) {
      AppendLine(*line);
      continue;
    }
    const std::vector<std::optional<uint32_t>>& classes = compared[group].Classes();
    if (format_ == ReportFormat::kLog) {
      AppendLinesWithContent({lines.begin() + static_cast<std::ptrdiff_t>(first), sizes[group]}, classes);
    } else {
      AppendPathsWithContent({paths.begin() + static_cast<std::ptrdiff_t>(first), sizes[group]}, classes);
    }
    first += sizes[group++];
  }
}

// Each member's line gets its content's number, " (=0)", or " (?)" when it
// cannot be read.
void ReportView::AppendLinesWithContent(std::span<const std::string> lines,
                                        const std::vector<std::optional<uint32_t>>& classes) {
  for (size_t member = 0; member < lines.size(); ++member) {
    AppendDisplayText(lines[member], out_.Pending());
    out_.Append(classes[member] ? " (=" + std::to_string(*classes[member]) + ")\n" : std::string(" (?)\n"));
  }
  out_.EndRecord();
}

// Each path is followed by its content's number (nothing when it cannot be
// read), each ended by a NUL, and the group by one more.
void ReportView::AppendPathsWithContent(std::span<const std::string> paths,
                                        const std::vector<std::optional<uint32_t>>& classes) {
  for (size_t member = 0; member < paths.size(); ++member) {
    out_.Append(paths[member]);
    out_.Append('\0');
    if (classes[member]) out_.Append(std::to_string(*classes[member]));
    out_.Append('\0');
  }
  out_.Append('\0');
  out_.EndRecord();
}

// Each group's line is written as a record of its own, in the groups'
// order; the lines are made many at once.
void ReportView::WriteJsonGroups(const std::vector<std::string>& paths, const std::vector<size_t>& sizes,
                                 const std::vector<GroupClasses>& compared, const std::function<bool()>& stop) {
  const std::vector<std::optional<FileFacts>> facts = facts_.Of(paths, stop);
  if (stop && stop()) throw Interrupted();
  for (const JsonLine& line : JsonGroupLines(lineMakers_, paths, facts, sizes, content_ ? &compared : nullptr)) {
    if (line.failure) std::rethrow_exception(line.failure);
    out_.Append(line.text);
    out_.EndRecord();
  }
}

void ReportView::SetStatus(int field, std::string_view text) {
  StopWhenInterrupted();
  if (statusLine_ != StatusLine::kNone) fields_.at(static_cast<size_t>(field)).assign(text);
}

bool ReportView::RefreshWouldRepaint() const {
  return statusLine_ == StatusLine::kNone || std::chrono::steady_clock::now() - lastDraw_ >= kMinDrawInterval;
}

// Refreshes come every few files whether or not there is a status line,
// so Ctrl+C is noticed here too.
void ReportView::Refresh() {
  StopWhenInterrupted();
  if (statusLine_ == StatusLine::kNone || !RefreshWouldRepaint()) return;
  lastDraw_ = std::chrono::steady_clock::now();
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

}  // namespace zwirnel
