/*
 * Keeps in memory what a search shows, so that tests can compare the log, the latest status fields
 * and the number of refreshes afterwards.
 */
#pragma once

#include <array>
#include <string>
#include <vector>

#include "search/search_view.h"

namespace zwirnel::testing {

// Records everything a search run shows.
class RecordingView : public SearchView {
 public:
  void AppendLog(std::string_view line) override { log.emplace_back(line); }
  void SetStatus(int field, std::string_view text) override {
    // at() throws for a field outside 0 to 3, so a wrong number fails the test.
    fields.at(static_cast<size_t>(field)).assign(text);
    if (field == 0) field0History.emplace_back(text);
  }
  void Refresh() override { ++refreshes; }

  std::vector<std::string> log;
  std::array<std::string, 4> fields{"", "", "", " /"};
  std::vector<std::string> field0History;
  int refreshes = 0;
};

}  // namespace zwirnel::testing
