// Moves files to the trash as the program does, for tests that run it as
// another user or kill it at each system call: "move PATH..." learns each
// file's stamp, moves the batch, then prints one line a file (outcome, path,
// where to or why); "undo PATH..." moves the batch and puts it back;
// "clean" removes the home trash's stale .trashinfo files. The trash
// places come from the environment (XDG_DATA_HOME).
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "trash/trash_session.h"

namespace {

const char* OutcomeName(zwirnel::MoveResult::Outcome outcome) {
  using Outcome = zwirnel::MoveResult::Outcome;
  switch (outcome) {
    case Outcome::kMoved: return "moved";
    case Outcome::kChanged: return "changed";
    case Outcome::kGone: return "gone";
    case Outcome::kNoTrash: return "notrash";
    case Outcome::kFailed: return "failed";
  }
  return "?";
}

std::vector<zwirnel::KnownFile> Known(int count, char** paths) {
  std::vector<zwirnel::KnownFile> files;
  for (int i = 0; i < count; ++i) {
    struct stat facts {};
    if (lstat(paths[i], &facts) == 0) files.push_back({paths[i], zwirnel::StampOf(facts)});
  }
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string command = argv[1];
  zwirnel::TrashSession session(zwirnel::TrashPlacesOfThisUser());
  if (command == "clean") {
    std::printf("%d\n", session.RemoveStaleHomeInfo(std::time(nullptr)));
    return 0;
  }
  if (command != "move" && command != "undo") return 2;
  for (const zwirnel::MoveResult& result : session.Move(Known(argc - 2, argv + 2))) {
    std::printf("%s\t%s\t%s\n", OutcomeName(result.outcome), result.path.c_str(),
                result.trashedAs.empty() ? result.why.c_str() : result.trashedAs.c_str());
  }
  if (command == "undo") {
    for (const zwirnel::RestoreResult& result : session.UndoLast()) {
      std::printf("%s\t%s\n", result.outcome == zwirnel::RestoreResult::Outcome::kRestored ? "restored" : "left",
                  result.path.c_str());
    }
  }
  return 0;
}
