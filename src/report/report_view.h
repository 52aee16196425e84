#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "facts/batch_looks.h"
#include "facts/facts_ahead.h"
#include "output_sink.h"
#include "search/search_view.h"

namespace zwirnel {

struct GroupClasses;

// What zwirnel-report writes to standard output.
enum class ReportFormat {
  kLog,            // the log lines, as the desktop program's log shows them
  kNullSeparated,  // each group's paths, each followed by a NUL, and a NUL after the group
  kJsonLines,      // one {"paths": [...], "sizes": [...], "mtimes": [...]} object a line for each group,
                   // with "paths_base64" where a path is not UTF-8
};

// Where the status line goes.
enum class StatusLine {
  kNone,              // nowhere
  kOwnTerminal,       // a terminal that standard output does not write to
  kSharedWithOutput,  // the terminal that standard output writes to as well
};

// Shows a search run on the command line: the report in its format on
// output, and the four status fields on one status line that each refresh
// rewrites, at most every 50 ms, cut to the terminal's width. Raises
// Interrupted from the run once *interrupted is set.
class ReportView : public SearchView,
                   private TakesMemberLines,
                   private HearsReportBounds,
                   private HearsMembersEarly,
                   private PacesRepaints,
                   private StaysResponsive {
 public:
  // With content, each group also tells which members have the same bytes:
  // in JSON as "content", in the log after each member's line, with -0 after
  // each path. In JSON, the sizes and times of members found while the
  // walk runs are looked up meanwhile by up to lookers threads where a look
  // is slow, and those of the members of up to 2048 members' groups left
  // when it is done together; with content the contents of as many are
  // compared together. Once the walk is done, whose readers no longer ask
  // the file system, twice lookers threads look and compare. The groups,
  // and in the log the lines between them, wait meanwhile.
  ReportView(OutputSink& out, ReportFormat format, bool content, std::FILE* status, StatusLine statusLine,
             const std::atomic<int>& interrupted, size_t lookers = 1);
  ~ReportView() override { ClearStatusLine(); }

  void AppendLog(std::string_view line) override;
  void SetStatus(int field, std::string_view text) override;
  void Refresh() override;
  // Each member line comes with its member; the status fields are made only
  // where there is a status line; in JSON, the facts of members found while
  // the walk runs are looked up meanwhile.
  ViewAbilities Abilities() override {
    return {.memberLines = this,
            .reportBounds = this,
            .membersEarly = format_ == ReportFormat::kJsonLines ? this : nullptr,
            .repaints = this,
            .responsive = this,
            .showsStatus = statusLine_ != StatusLine::kNone};
  }

  // Takes the status line off the terminal until the next refresh.
  void ClearStatusLine();
  // Writes the whole groups that wait for their facts or contents, at the
  // end of a run that went through; Ctrl+C meanwhile writes none of them.
  void Finish();
  // What a run that failed or was stopped writes of what waits: the groups
  // waiting for their facts, looked up whatever happens meanwhile; of those
  // waiting for their contents nothing, nor the log's lines after the first
  // of them. In the log, a report cut short then ends with the line that
  // says so (kReportCutShort).
  void Abandon();

 private:
  void StopWhenInterrupted() const {
    if (InterruptedNow()) throw Interrupted();
  }
  void AppendMember(const MemberLine& member) override;
  // A report begun whose groups are not all written when the run ends is
  // cut short, which Abandon says.
  void ReportBegins(bool /*sameAsLastWhole*/) override { reportUnwritten_ = true; }
  void ReportEnds(bool /*wholeSearch*/) override {
    if (waitingPaths_.empty()) reportUnwritten_ = false;
  }
  bool MemberFound(std::string_view path) override { return facts_.LookAhead(std::string(path)); }
  // The status line is drawn at a refresh, at most every 50 ms; without
  // one, every refresh is asked for, to notice Ctrl+C.
  bool RefreshWouldRepaint() const override;
  // The search waits for the file system, or walks folders without files.
  void StayResponsive() override { StopWhenInterrupted(); }

  // The member's path, where the output shows it or the group waits.
  void TakeMemberPath(const MemberLine& member);
  void DrawStatusLine();
  void AppendLine(std::string_view line);
  bool InterruptedNow() const { return interrupted_.load(std::memory_order_relaxed) != 0; }
  void GroupEnded(size_t groupSize);
  void ForgetUnendedGroup();
  // Writes what waits for its facts or contents; once stop says so (Ctrl+C),
  // none of it, for the looks end then.
  void WriteWhatWaits(const std::function<bool()>& stop);
  void WriteWaitingGroups(const std::function<bool()>& stop);
  void WriteLinesBeforeTheWaitingGroups();
  void AppendLinesWithContent(std::span<const std::string> lines, const std::vector<std::optional<uint32_t>>& classes);
  void AppendPathsWithContent(std::span<const std::string> paths, const std::vector<std::optional<uint32_t>>& classes);
  void WriteJsonGroups(const std::vector<std::string>& paths, const std::vector<size_t>& sizes,
                       const std::vector<GroupClasses>& compared, const std::function<bool()>& stop);

  OutputSink& out_;
  const ReportFormat format_;
  const bool content_;
  std::FILE* status_;
  const StatusLine statusLine_;
  const std::atomic<int>& interrupted_;
  bool statusShown_ = false;
  bool reportUnwritten_ = false;  // the report has begun, and not all its groups are written
  std::array<std::string, 4> fields_;
  std::chrono::steady_clock::time_point lastDraw_{};
  FactsAhead facts_;
  BatchLooks comparisons_;
  BatchLooks lineMakers_;                  // make the JSON lines of the groups that waited
  std::vector<std::string> waitingPaths_;  // paths of groups waiting for their facts or contents
  std::vector<std::string> waitingLines_;  // and in the log their members' lines
  std::vector<size_t> waitingGroups_;      // the sizes of the whole groups among them, in order
  // In the log, what waits in its order: a line, or (none) the next group.
  std::vector<std::optional<std::string>> queued_;
};

// text cut to at most columns display columns, never inside a character;
// a wide character takes two columns, a combining mark none.
std::string CutToColumns(const std::string& text, size_t columns);

}  // namespace zwirnel
