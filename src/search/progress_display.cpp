/*
 * Steps are counted modulo 8 for the mark and modulo 51 for the refresh, both in the shared
 * counters, so one call for many steps ends where single steps would. Quiet steps count too but
 * leave the mark flagged as behind until ShowMark clears it.
 */
#include "progress_display.h"

#include <string_view>

namespace zwirnel {

namespace {

constexpr std::string_view kProgressMarks[8] = {"/", "-", "\\", "|", "/", "-", "\\", "|"};
constexpr uint64_t kStepsPerRefresh = 51;

}  // namespace

void ProgressDisplay::Advance(uint64_t steps) {
  if (steps == 0 && !markBehind_) return;
  const bool refreshDue = Count(steps);
  ShowMark();
  if (refreshDue) view_.Refresh();
}

void ProgressDisplay::AdvanceQuietly(uint64_t steps) {
  if (steps == 0) return;
  Count(steps);
  markBehind_ = true;
}

bool ProgressDisplay::StepQuietly() {
  markBehind_ = true;
  return Count(1);
}

void ProgressDisplay::ShowMark() {
  view_.SetStatus(3, kProgressMarks[counters_.ProgressPhase]);
  markBehind_ = false;
  turnsWaiting_ = 0;
}

void ProgressDisplay::TurnWhileWaiting() {
  ++turnsWaiting_;
  view_.SetStatus(3, kProgressMarks[(static_cast<uint64_t>(counters_.ProgressPhase) + turnsWaiting_) % 8]);
}

bool ProgressDisplay::Count(uint64_t steps) {
  // With 40 steps since the last refresh, 70 more make 110: a refresh is due once, and 110 % 51 =
  // 8 carry over.
  const uint64_t sinceRefresh = static_cast<uint64_t>(counters_.RefreshCount) + steps;
  counters_.ProgressPhase = static_cast<int32_t>((static_cast<uint64_t>(counters_.ProgressPhase) + steps) % 8);
  counters_.RefreshCount = static_cast<int32_t>(sinceRefresh % kStepsPerRefresh);
  return sinceRefresh >= kStepsPerRefresh;
}

}  // namespace zwirnel
