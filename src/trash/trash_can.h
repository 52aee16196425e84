#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/files/unique_fd.h"
#include "trash/folder_chain.h"

namespace zwirnel {

// Where the trashes are: the folder that holds the home trash
// ($XDG_DATA_HOME, else ~/.local/share) and the user whose trashes they are.
struct TrashPlaces {
  std::string dataHome;
  uid_t uid = 0;
};

// what, and the system's words for error.
std::string WithReason(const std::string& what, int error);

// The places of this process's user, from its environment.
TrashPlaces TrashPlacesOfThisUser();

// One trash directory, its "files" and "info" folders held open.
struct TrashCan {
  std::string path;
  // The top directory a top directory's trash serves, whose paths the
  // .trashinfo files hold relative to it; empty for the home trash, whose
  // paths are absolute.
  std::optional<std::string> top;
  UniqueFd files{-1};
  UniqueFd info{-1};
};

// The trash a file in folder moves to: the home trash where it lies on the
// same mount, else the top directory's ".Trash/$uid" where ".Trash" is a
// real folder with the sticky bit, else its ".Trash-$uid", each made where
// missing. Nothing when none can be had, and why, in German.
struct TrashCanOrWhy {
  std::optional<TrashCan> can;
  std::string why;
};
TrashCanOrWhy TrashCanFor(const FolderChain& folder, const TrashPlaces& places);

// A trash directory used before, opened again by its path; nothing with
// errno set when it is not there.
std::optional<TrashCan> ReopenTrashCan(const std::string& path, const std::optional<std::string>& top);

}  // namespace zwirnel
