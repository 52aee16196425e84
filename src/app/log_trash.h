#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "trash/trash_session.h"

namespace zwirnel {

// "In den Papierkorb verschieben" on a line of the log: a confirmation
// whose default is to cancel, naming the file and its bytes, and one that
// needs its own button where the file is the last of its group still there;
// then the move, and a message of what was moved or left and why. Its
// session, shared with the results window, keeps the batches for undo; at
// its start the home trash loses the info files a killed move left without
// their file.
class LogTrash {
 public:
  explicit LogTrash(QWidget* parent);

  // Moves file (its stamp as learnt when the menu opened) after asking;
  // othersLeft is how many other members of its group are still there.
  // What became of it; nothing when the user cancelled.
  std::vector<MoveResult> MoveAfterAsking(const KnownFile& file, int othersLeft);
  // The run's one session, made at its first use with the trash places of
  // that moment.
  TrashSession& Session();
  // Whether the session holds the file that was at path in the trash.
  bool Holds(std::string_view path) const { return HoldsAny() && session_->Holds(path); }
  bool HoldsAny() const { return session_ && session_->HoldsAny(); }
  // Called after the session moved files or put them back, from any window.
  std::function<void()> OnChanged;

 private:
  bool Confirmed(const KnownFile& file, int othersLeft) const;
  void Tell(const MoveResult& result) const;

  QWidget* parent_;
  std::optional<TrashSession> session_;
};

}  // namespace zwirnel
