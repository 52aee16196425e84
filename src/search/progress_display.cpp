#include "progress_display.h"

#include <string_view>

namespace zwirnel {

namespace {

constexpr std::string_view kProgressMarks[8] = {"/", "-", "\\", "|", "/", "-", "\\", "|"};
constexpr uint64_t kStepsPerRefresh = 51;

}  // namespace

void ProgressDisplay::Advance(uint64_t steps) {
  if (steps == 0) return;
  const uint64_t sinceRefresh = static_cast<uint64_t>(counters_.RefreshCount) + steps;
  counters_.ProgressPhase = static_cast<int32_t>((static_cast<uint64_t>(counters_.ProgressPhase) + steps) % 8);
  counters_.RefreshCount = static_cast<int32_t>(sinceRefresh % kStepsPerRefresh);
  view_.SetStatus(3, kProgressMarks[counters_.ProgressPhase]);
  if (sinceRefresh >= kStepsPerRefresh) view_.Refresh();
}

bool ProgressDisplay::RefreshComesNext() const {
  return static_cast<uint64_t>(counters_.RefreshCount) + 1 >= kStepsPerRefresh;
}

}  // namespace zwirnel
