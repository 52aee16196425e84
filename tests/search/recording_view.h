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

// A view whose user stops the search at its refresh number stopAt.
class StoppingView : public RecordingView {
 public:
  explicit StoppingView(int stopAt) : stopAt_(stopAt) {}
  void Refresh() override {
    RecordingView::Refresh();
    if (refreshes == stopAt_) throw SearchStopped();
  }

 private:
  int stopAt_;
};

// A view that repaints at most every so often, as a window does: a repaint
// falls due at every dueEvery-th question whether one would, and a refresh
// repaints, keeping the fields it finds, only once one is due. With
// dueEvery 1 every refresh repaints, as a view shown every step's texts.
class RepaintingView : public RecordingView, public PacesRepaints {
 public:
  explicit RepaintingView(int dueEvery) : dueEvery_(dueEvery) {}
  ViewAbilities Abilities() override { return {.repaints = this}; }
  bool RefreshWouldRepaint() const override {
    if (++asked_ % dueEvery_ == 0) due_ = true;
    return due_;
  }
  void Refresh() override {
    if (!due_) return;
    due_ = dueEvery_ == 1;
    repainted.push_back(fields);
  }

  std::vector<std::array<std::string, 4>> repainted;

 private:
  const int dueEvery_;
  mutable int asked_ = 0;
  mutable bool due_ = false;
};

}  // namespace zwirnel::testing
