#pragma once

#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "trash/trash_session.h"

namespace zwirnel {

// What the results window is about to move to the trash.
struct TrashAsked {
  size_t files = 0;
  int64_t bytes = 0;
  // The groups of which every member still there is among them.
  size_t groupsLeftEmpty = 0;
};

enum class TrashAnswer {
  kCancel,
  kMove,             // the files asked for, or where groups would keep none, all but one of each
  kMoveEveryMember,  // all of them, the last members of their groups too
};

// The confirmation, in German, "Abbrechen" its default: the files and their
// bytes, and where groups would keep no file, how many; its offered move
// then keeps one file per group, and moving every member takes the other,
// explicit button.
TrashAnswer AskToTrash(QWidget* parent, const TrashAsked& asked);

// A message of what was moved, what was left and why; and of what an undo
// put back and what not.
void TellMoved(QWidget* parent, const std::vector<MoveResult>& results);
void TellRestored(QWidget* parent, const std::vector<RestoreResult>& results);

}  // namespace zwirnel
