#pragma once

#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "trash/file_stamp.h"
#include "trash/trash_can.h"

namespace zwirnel {

// What became of one file of a batch.
struct MoveResult {
  enum class Outcome {
    kMoved,    // in the trash, at trashedAs
    kChanged,  // left: not the file that was known (replaced, grown, touched, a link on its way)
    kGone,     // not there any more: moved or removed meanwhile
    kNoTrash,  // left: no trash could be had for it (why says which and why)
    kFailed,   // left: the move failed (why says how)
  };
  std::string path;
  Outcome outcome = Outcome::kFailed;
  std::string trashedAs;
  std::string why;  // in German, for every outcome but kMoved
};

// What became of one file when its batch was undone.
struct RestoreResult {
  enum class Outcome {
    kRestored,
    kOccupied,    // its place holds another file now; it stays in the trash
    kNotInTrash,  // no longer in the trash as it was moved there
    kFailed,
  };
  std::string path;
  Outcome outcome = Outcome::kFailed;
  std::string why;  // in German, for every outcome but kRestored
};

// Moves batches of files to the trash, as the freedesktop.org Trash
// specification describes it, and puts them back, the last batch first, back
// to the first one of the session. Each file moves only while it is the one
// that was known (its stamp), as the link itself where it is a link, from its
// folder opened without following any link on the way; its .trashinfo is
// written and synced before it moves. Nothing is ever deleted.
class TrashSession {
 public:
  explicit TrashSession(TrashPlaces places) : places_(std::move(places)) {}

  // Removes the home trash's .trashinfo files that lost their file (see
  // RemoveStaleInfo); how many.
  int RemoveStaleHomeInfo(std::time_t now) const;

  // Moves each file, in order, and gives what became of each; the files
  // moved form a batch that UndoLast puts back.
  std::vector<MoveResult> Move(const std::vector<KnownFile>& files);

  bool CanUndo() const { return !batches_.empty(); }
  // Puts the last batch back, each file only where its place is free, and
  // removes its .trashinfo; the batch is done with, whatever could not be
  // put back stays in the trash.
  std::vector<RestoreResult> UndoLast();

  // Whether a batch not undone holds the file that was at path.
  bool Holds(std::string_view path) const { return movedPaths_.contains(path); }
  bool HoldsAny() const { return !movedPaths_.empty(); }
  // Called after each Move and UndoLast, so that what shows the files can
  // show what became of them, whichever window acted.
  std::function<void()> OnChanged;

 private:
  struct Moved {
    std::string path;
    std::string trashPath;
    std::optional<std::string> top;
    std::string trashName;
    FileStamp stamp;  // as it lies in the trash
  };

  MoveResult MoveOne(const KnownFile& file, std::vector<Moved>& batch);
  RestoreResult RestoreOne(const Moved& moved);

  TrashPlaces places_;
  std::vector<std::vector<Moved>> batches_;
  // The paths the batches hold, each with how many of them hold it.
  std::map<std::string, int, std::less<>> movedPaths_;
  // The trashes whose stale .trashinfo files were removed in this session,
  // at their first use.
  std::set<std::string> cleaned_;
};

}  // namespace zwirnel
