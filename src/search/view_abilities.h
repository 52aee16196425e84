#pragma once

#include <cstdint>
#include <string_view>

namespace zwirnel {

// What a view may offer a search beyond the calls every view answers, each
// a small interface of its own. A view hands over the ones it offers
// (SearchView::Abilities); a search asks once, as it begins, and does
// without the others.

// A report line of a member of a group, made whole, together with its
// member: the member's number in its group (0 for the first), the group's
// size, its path exactly as the file system gives it, and the line,
// "<number>: <path>".
struct MemberLine {
  uint32_t number = 0;
  uint32_t groupSize = 0;
  std::string_view path;
  std::string_view text;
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

// A view that takes each member line of the report with its member, rather
// than as a line of the log.
class TakesMemberLines {
 public:
  virtual void AppendMember(const MemberLine& member) = 0;

 protected:
  ~TakesMemberLines() = default;
};

// A view that takes each member line of the report in its parts, with the
// member's number in its group and the group's size: a view that keeps the
// folders of many lines once is spared making each line whole. Preferred
// to TakesMemberLines where a view offers both.
class TakesMemberParts {
 public:
  virtual void AppendMember(uint32_t number, uint32_t groupSize, const MemberLineParts& line) = 0;

 protected:
  ~TakesMemberParts() = default;
};

// A view that hears where the report of same-named files begins and ends.
class HearsReportBounds {
 public:
  // sameAsLastWhole: the files and their groups are those of the last
  // search that was not stopped (ScanRules::groups), so the report's lines
  // are that search's too.
  virtual void ReportBegins(bool sameAsLastWhole) = 0;
  // Every group reported or stopped; wholeSearch: the search was not
  // stopped at all, so a later search may repeat its report.
  virtual void ReportEnds(bool wholeSearch) = 0;

 protected:
  ~HearsReportBounds() = default;
};

// A view that shows a report of the same files as the last whole search
// from its own record of that report, rather than being handed its lines;
// offered only together with HearsReportBounds.
class RepeatsReports {
 public:
  // Whether the report just begun is shown from that record, group by
  // group at RepeatGroup; asked only where the files are the same.
  virtual bool RepeatsReport() const = 0;
  // The next group of the report repeated, to be shown as it was shown
  // there.
  virtual void RepeatGroup() = 0;

 protected:
  ~RepeatsReports() = default;
};

// A view that hears of group members while the scan still runs, to look at
// them while the walk waits on the file system.
class HearsMembersEarly {
 public:
  // A file found to share its name with one found before it; a group's
  // first file comes when its second does. Each comes once, and again with
  // its line once the scan is done; the last few files found may come only
  // then. Returns whether the view wants to hear of more.
  virtual bool MemberFound(std::string_view path) = 0;

 protected:
  ~HearsMembersEarly() = default;
};

// A view that shows the status fields only when it repaints, at most so
// often. Where a refresh would not repaint now, a search may leave unset
// the texts that change with every step, and leave unasked a refresh it
// asks for to show them, until one would. It sets them before
// StayResponsive too, and once it is through the steps, so that every
// repaint shows them as if set at every step. A view without it repaints
// at every refresh.
class PacesRepaints {
 public:
  virtual bool RefreshWouldRepaint() const = 0;

 protected:
  ~PacesRepaints() = default;
};

// A view that answers the window system while the search waits for a slow
// disk or network: called about ten times a second while the wait lasts,
// and as often while the search goes through folders that hold only
// folders; a window repaints and answers a window manager's ping without
// handling input. May raise SearchStopped.
class StaysResponsive {
 public:
  virtual void StayResponsive() = 0;

 protected:
  ~StaysResponsive() = default;
};

// The abilities a view offers, none where a pointer is null. showsStatus
// false: nobody sees the status fields, so a search need not make their
// texts for every file.
struct ViewAbilities {
  TakesMemberLines* memberLines = nullptr;
  TakesMemberParts* memberParts = nullptr;
  HearsReportBounds* reportBounds = nullptr;
  RepeatsReports* repeats = nullptr;
  HearsMembersEarly* membersEarly = nullptr;
  const PacesRepaints* repaints = nullptr;
  StaysResponsive* responsive = nullptr;
  bool showsStatus = true;

  // Whether a refresh asked for now would repaint: always where the view
  // does not pace its repaints.
  bool RefreshWouldRepaint() const { return repaints == nullptr || repaints->RefreshWouldRepaint(); }
  // Keeps a view that offers it responsive.
  void StayResponsive() const {
    if (responsive != nullptr) responsive->StayResponsive();
  }
};

}  // namespace zwirnel
