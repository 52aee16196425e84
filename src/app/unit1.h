#pragma once

#include <QAction>
#include <QMenu>
#include <memory>
#include <optional>
#include <string>

#include "content_checks.h"
#include "log_find.h"
#include "log_reports.h"
#include "platform/widgets/form.h"
#include "platform/widgets/memo/memo.h"
#include "platform/widgets/status_bar.h"
#include "search/groups_memory.h"
#include "search/result_groups.h"
#include "search/search_counters.h"
#include "search/search_view.h"
#include "walk/listing_memory.h"

namespace zwirnel {

class LogTrash;
class TrashSession;

// The main window: the log, four status fields and the menu. A search runs
// inside its menu handler and reports to the window through SearchView.
class TForm1 : public TForm,
               public SearchView,
               private TakesMemberParts,
               private HearsReportBounds,
               private RepeatsReports,
               private PacesRepaints,
               private StaysResponsive {
 public:
  TForm1();
  ~TForm1() override;

  TMemo* Memo1;
  QMenuBar* MainMenu1;
  QAction* Datei1;
  QAction* Beenden1;
  QAction* Zwirnel1;
  QAction* Quellen1;
  QAction* Suchen1;
  QAction* Ergebnisse1;
  QAction* N1;
  QAction* ber1;
  TStatusBar* StatusBar1;
  SearchCounters Counters;

  void Beenden1Click();
  void Quellen1Click();
  void Suchen1Click();
  void Ergebnisse1Click();
  void ber1Click();
  void FormShow();
  void FormHide();

  // The trash session of the run, which the log's menu and the results
  // window share, so that undo goes back through both.
  TrashSession& Trash();

  void AppendLog(std::string_view line) override;
  void SetStatus(int field, std::string_view text) override;
  void Refresh() override;
  // The window takes its report's member lines in their parts, repeats the
  // report of the last whole search, repaints at its own pace and answers
  // the window system while the search waits.
  ViewAbilities Abilities() override {
    return {.memberParts = this, .reportBounds = this, .repeats = this, .repaints = this, .responsive = this};
  }

  // Adds to the log's context menu, on a report line that names a file,
  // commands that open the folder holding it, copy its exact path and
  // compare the content of its group's files.
  void Memo1ContextMenu(QMenu& menu, int line);
  // On a report line that names a file: its size and time of last change.
  QString Memo1ToolTip(int line) const;

 private:
  using ReportGroup = LogReports::Group;

  void AppendMember(uint32_t number, uint32_t groupSize, const MemberLineParts& line) override {
    reports_->AddMember(number, groupSize, line);
    resultsRecord_.Add(number, line);
  }
  // The results window's record repeats the groups where the log repeats
  // the report.
  void ReportBegins(bool sameAsLastWhole) override {
    resultsRecord_.Begin(reports_->Begin(sameAsLastWhole) && sameAsLastWhole);
  }
  bool RepeatsReport() const override { return reports_->Repeats(); }
  void RepeatGroup() override {
    reports_->RepeatGroup();
    resultsRecord_.Repeat();
  }
  void ReportEnds(bool wholeSearch) override {
    reports_->End(wholeSearch);
    resultsRecord_.End(wholeSearch);
  }
  // The status bar is repainted with the window, at a refresh.
  bool RefreshWouldRepaint() const override { return TForm::RefreshWouldRepaint(); }
  void StayResponsive() override;

  void BuildMenu();
  void AddShortcut(const QKeySequence& keys, std::function<void()> handler);
  void StopSearchIfAsked();
  void CompareContent(const ReportGroup& group);
  // How many members of the group other than line's are still there.
  int OthersLeft(const ReportGroup& group, int line) const;
  void ShowContentClasses(int firstLine, const ContentClassList& classes, const std::string& failure);
  // The exact path a report line names, or nothing for other lines.
  std::optional<std::string> PathOfLine(int line) const;

  void ShowInLog(size_t group, uint32_t member);

  std::unique_ptr<LogReports> reports_;
  // The groups of the last search, for the results window.
  ResultGroupsRecorder resultsRecord_;
  std::unique_ptr<LogTrash> trash_;
  std::unique_ptr<LogFind> logFind_;
  // The directories' listings, kept from one search to the next, so that a
  // search lists again only the directories that changed.
  std::shared_ptr<ListingMemory> listings_ = std::make_shared<ListingMemory>();
  // And the groups of the search before, for a search that meets the same
  // files again.
  std::shared_ptr<GroupsMemory> groupsKept_ = std::make_shared<GroupsMemory>();
  ContentChecks contentChecks_{[this](int firstLine, const ContentClassList& classes, const std::string& failure) {
    ShowContentClasses(firstLine, classes, failure);
  }};
};

extern TForm1* Form1;

}  // namespace zwirnel
