#pragma once

#include <QBasicTimer>
#include <QObject>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>

#include "find/log_matches.h"
#include "platform/widgets/find_bar.h"
#include "platform/widgets/memo/memo.h"

namespace zwirnel {

// Finding text in the log: the find bar over its bottom edge, the match
// selected in the log and every match in view marked. Typing finds from the
// selection on; Enter and F3 go to the next match, Shift with them to the
// previous one, round the log's ends. Finding and counting run a slice at a
// time while the event loop runs, so no key holds the window up however
// long the log is; a short log is found within the key.
class LogFind : public QObject {
 public:
  explicit LogFind(TMemo* log);

  // Ctrl+F: opens the bar, or selects its text when it is open. Opened with
  // text in its field, it finds that text in the log as the log is now.
  void Open();
  // F3 and Shift+F3: the next or previous match; opens the bar when there
  // is nothing to find yet. Steps asked for while a match is looked for
  // follow one another from it.
  void Step(bool backwards);
  // The log is about to change (a search starts): the bar closes and what
  // was found and counted is forgotten.
  void Forget();
  // Whether finding and counting have ended, for the query as it stands.
  bool Settled() const;
  // What the bar says it found.
  QString State() const { return bar_->State(); }

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  LineSource Lines() const;
  void Find(const QString& query);
  // Starts looking for a match from a point and looks through the first
  // slice of the log at once.
  void StartSearch(LogPoint from, bool backwards);
  // Where a step from the selection starts to look.
  LogPoint StepStart(bool backwards) const;
  // A slice of the work left: the search for a match first, then the count.
  void WorkOn();
  // The search has ended: shows its match, and goes on with a step asked
  // for meanwhile.
  void SearchEnded();
  // Selects the match found, or leaves nothing selected.
  void Show(const std::optional<FoundMatch>& found);
  // Counts the matches anew, unless there is nothing to find.
  void StartCounting();
  // Shows what was found; what is still looked for or counted only once
  // that has taken a while.
  void ShowState();

  TMemo* log_;
  FindBar* bar_;
  std::unique_ptr<LineMatcher> matcher_;
  std::unique_ptr<MatchSearch> search_;
  std::deque<bool> steps_;  // steps asked for during the search, backwards or not
  std::unique_ptr<MatchCounter> counter_;
  std::optional<LogMatch> current_;
  bool wrapped_ = false;                         // whether the search went round an end to it
  bool backwards_ = false;                       // whether it went backwards
  std::chrono::steady_clock::time_point asked_;  // when the key came that the work is for
  QBasicTimer working_;
};

}  // namespace zwirnel
