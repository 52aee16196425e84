#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace zwirnel {

// Raised by a view from Refresh or StayResponsive when the user stops the
// search: the run then reports the files met so far and ends with
// "Abgebrochen." instead of "Fertig.".
class SearchStopped : public std::runtime_error {
 public:
  SearchStopped() : std::runtime_error("Suche abgebrochen") {}
};

// A report line of a member of a group, in its parts: head is "<number>: ",
// folderPath the path of the directory the member lies in, up to its last
// "/", and name the member's name, both exactly as the file system gives
// them; the line is head + folderPath + name. folder is the directory's
// number in the search's list of files: members with the same folder have
// the same folderPath.
struct MemberLineParts {
  std::string_view head;
  uint32_t folder = 0;
  std::string_view folderPath;
  std::string_view name;
};

// What a search run needs of the window it reports to.
class SearchView {
 public:
  virtual ~SearchView() = default;

  // Appends one line at the end of the log.
  virtual void AppendLog(std::string_view line) = 0;

  // Replaces the text of status field 0 to 3.
  virtual void SetStatus(int field, std::string_view text) = 0;

  // One file of a group of same-named files: its number in the group (0
  // for the first), the group's size, and its path exactly as the file
  // system gives it. Comes just before the log line that shows it; a view
  // that shows only the log lets it pass.
  virtual void GroupMember(uint32_t number, uint32_t groupSize, std::string_view path) {
    static_cast<void>(number);
    static_cast<void>(groupSize);
    static_cast<void>(path);
  }

  // Whether the view takes the member lines of the report in their parts,
  // at AppendMember, rather than whole, at GroupMember and AppendLog: a
  // view that keeps the folders of many lines once is spared making each
  // line whole.
  virtual bool TakesMembersInParts() const { return false; }

  // A member line of the report in its parts, for a view that takes them
  // so; with the member's number in its group and the group's size, as
  // GroupMember has them.
  virtual void AppendMember(uint32_t number, uint32_t groupSize, const MemberLineParts& line) {
    static_cast<void>(number);
    static_cast<void>(groupSize);
    static_cast<void>(line);
  }

  // The report of same-named files begins. sameAsLastWhole: the files and
  // their groups are those of the last search that was not stopped
  // (ScanRules::groups), so the report's lines are that search's too.
  // Returns whether the view shows each group's lines from its own record
  // of that report, at RepeatGroup, rather than being handed them by
  // AppendLog and GroupMember.
  virtual bool ReportBegins(bool sameAsLastWhole) {
    static_cast<void>(sameAsLastWhole);
    return false;
  }

  // The next group of the report of the last whole search, to be shown as
  // it was shown there; only after ReportBegins returned true.
  virtual void RepeatGroup() {}

  // The report ends, every group reported or stopped; wholeSearch: the
  // search was not stopped at all, so a later search may repeat its report.
  virtual void ReportEnds(bool wholeSearch) { static_cast<void>(wholeSearch); }

  // Whether the view wants to hear of group members while the scan still
  // runs (MemberFound), to look at them while the walk waits on the file
  // system.
  virtual bool WantsMembersEarly() const { return false; }

  // A file found, while the scan runs, to share its name with one found
  // before it; a group's first file comes when its second does. Each comes
  // once, and again as a GroupMember once the scan is done; the last few
  // files found may come only then. Returns whether the view wants to hear
  // of more.
  virtual bool MemberFound(std::string_view path) {
    static_cast<void>(path);
    return false;
  }

  // Whether the status fields are shown at all: a search need not make the
  // texts of fields nobody sees for every file.
  virtual bool ShowsStatus() const { return true; }

  // Whether a Refresh asked for now would repaint the status fields, which
  // a view shows only when it repaints, at most so often. Where it would
  // not, a search may leave unset the texts that change with every step,
  // and leave unasked a refresh it asks for to show them, until one would.
  // It sets them before StayResponsive too, and once it is through the
  // steps, so that every repaint shows them as if set at every step.
  virtual bool RefreshWouldRepaint() const { return true; }

  // Brings the status bar and the window up to date at once, without
  // returning to the event loop. May drop requests that come too often.
  virtual void Refresh() = 0;

  // The search waits for a slow disk or network, and calls this about ten
  // times a second while the wait lasts, and as often while it goes through
  // folders that hold only folders: a window answers the window system
  // (repaints, a window manager's ping) without handling input.
  virtual void StayResponsive() {}
};

}  // namespace zwirnel
