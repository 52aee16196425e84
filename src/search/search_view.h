#pragma once

#include <stdexcept>
#include <string_view>

#include "view_abilities.h"

namespace zwirnel {

// Raised by a view from Refresh or StayResponsive when the user stops the
// search: the run then reports the files met so far and ends with
// "Abgebrochen." instead of "Fertig.".
class SearchStopped : public std::runtime_error {
 public:
  SearchStopped() : std::runtime_error("Suche abgebrochen") {}
};

// What a search run needs of the window it reports to: the calls every
// view answers. What a view offers beyond them it hands over at Abilities.
class SearchView {
 public:
  virtual ~SearchView() = default;

  // Appends one line at the end of the log. A member line of the report
  // comes here too, where the view takes member lines in no other way.
  virtual void AppendLog(std::string_view line) = 0;

  // Replaces the text of status field 0 to 3.
  virtual void SetStatus(int field, std::string_view text) = 0;

  // Brings the status bar and the window up to date at once, without
  // returning to the event loop. May drop requests that come too often.
  virtual void Refresh() = 0;

  // The abilities the view offers (view_abilities.h), asked once as a
  // search begins; the pointers stay valid while it runs.
  virtual ViewAbilities Abilities() { return {}; }
};

}  // namespace zwirnel
