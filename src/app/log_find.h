#pragma once

#include <QBasicTimer>
#include <QObject>
#include <memory>
#include <optional>

#include "find/log_matches.h"
#include "platform/widgets/find_bar.h"
#include "platform/widgets/memo/memo.h"

namespace zwirnel {

// Finding text in the log: the find bar over its bottom edge, the match
// selected in the log and every match in view marked. Typing finds from the
// selection on; Enter and F3 go to the next match, Shift with them to the
// previous one, round the log's ends. The matches are counted a slice at a
// time while the event loop runs, so typing never waits for a long log.
class LogFind : public QObject {
 public:
  explicit LogFind(TMemo* log);

  // Ctrl+F: opens the bar, or selects its text when it is open.
  void Open();
  // F3 and Shift+F3: the next or previous match; opens the bar when there
  // is nothing to find yet.
  void Step(bool backwards);
  // The log is about to change (a search starts): the bar closes and what
  // was counted is forgotten.
  void Forget();

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  LineSource Lines() const;
  void Find(const QString& query);
  void Show(const std::optional<FoundMatch>& found);
  // Counts the matches anew, unless there is nothing to find.
  void StartCounting();
  void ShowState();

  TMemo* log_;
  FindBar* bar_;
  std::unique_ptr<LineMatcher> matcher_;
  std::unique_ptr<MatchCounter> counter_;
  std::optional<LogMatch> current_;
  bool wrapped_ = false;    // whether the search went round an end to it
  bool backwards_ = false;  // whether it went backwards
  QBasicTimer counting_;
};

}  // namespace zwirnel
