#pragma once

#include <array>
#include <chrono>
#include <cstdio>
#include <string>

#include "search/search_view.h"

namespace zwirnel {

// Shows a search run on a terminal: log lines go to standard output, one a
// line; when standard error is a terminal, the four status fields stand on
// one line there that each refresh rewrites, at most every 50 ms.
class TerminalStatusView : public SearchView {
 public:
  TerminalStatusView(std::FILE* log, std::FILE* status, bool showStatus);
  ~TerminalStatusView() override;

  void AppendLog(std::string_view line) override;
  void SetStatus(int field, std::string_view text) override;
  void Refresh() override;

 private:
  void DrawStatusLine();

  std::FILE* log_;
  std::FILE* status_;
  bool showStatus_;
  bool statusShown_ = false;
  std::array<std::string, 4> fields_;
  std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace zwirnel
