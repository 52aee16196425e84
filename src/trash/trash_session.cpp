#include "trash/trash_session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <set>

#include "trash/folder_chain.h"
#include "trash/stale_info.h"
#include "trash/trash_info.h"

namespace zwirnel {

namespace {

using Outcome = MoveResult::Outcome;

MoveResult Left(const std::string& path, Outcome outcome, std::string why) {
  return {path, outcome, {}, std::move(why)};
}

// The name a file gets in the trash: its own, else with ".2", ".3", ...
// until neither an info file nor a file of that name is there.
std::string TrashName(const std::string& name, int attempt) {
  return attempt == 1 ? name : name + "." + std::to_string(attempt);
}

// Writes the .trashinfo for trashName, created exclusively (an existing
// one is never touched) and synced with its folder; false with errno set,
// EEXIST when the name is taken.
bool WriteInfo(const TrashCan& can, const std::string& trashName, const std::string& text) {
  const std::string infoName = trashName + ".trashinfo";
  UniqueFd info(openat(can.info.get(), infoName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!info) return false;
  if (!WriteFully(info.get(), text) || fsync(info.get()) != 0 || info.Close() != 0 || fsync(can.info.get()) != 0) {
    const int error = errno;
    unlinkat(can.info.get(), infoName.c_str(), 0);
    errno = error;
    return false;
  }
  return true;
}

void RemoveInfo(const TrashCan& can, const std::string& trashName) {
  const std::string infoName = trashName + ".trashinfo";
  unlinkat(can.info.get(), infoName.c_str(), 0);
  fsync(can.info.get());
}

// The stamp of name in folder as it is now; nothing with errno set.
std::optional<FileStamp> StampNow(int folder, const std::string& name) {
  struct stat facts {};
  if (fstatat(folder, name.c_str(), &facts, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  return StampOf(facts);
}

// A file's folder could not be opened: gone, or a link or other file on the
// way where a folder was.
MoveResult FolderFailed(const std::string& path, int error) {
  if (error == ENOENT) return Left(path, Outcome::kGone, "Der Ordner der Datei ist nicht mehr da");
  if (error == ELOOP || error == ENOTDIR) {
    return Left(path, Outcome::kChanged, "Auf dem Weg zur Datei liegt eine Verknüpfung oder kein Ordner");
  }
  return Left(path, Outcome::kFailed, WithReason("Der Ordner der Datei lässt sich nicht öffnen", error));
}

// Whether the entry is still the file that was known; the result for it
// where it is not.
std::optional<MoveResult> NotAsKnown(const KnownFile& file, int folder, const std::string& name) {
  const std::optional<FileStamp> now = StampNow(folder, name);
  if (!now && errno == ENOENT) return Left(file.path, Outcome::kGone, "Die Datei ist nicht mehr da");
  if (!now) return Left(file.path, Outcome::kFailed, WithReason("Die Datei lässt sich nicht prüfen", errno));
  if (!(*now == file.stamp)) return Left(file.path, Outcome::kChanged, "Die Datei wurde seit der Suche geändert");
  return std::nullopt;
}

}  // namespace

int TrashSession::RemoveStaleHomeInfo(std::time_t now) const {
  const std::optional<TrashCan> home = ReopenTrashCan(places_.dataHome + "/Trash", std::nullopt);
  return home ? RemoveStaleInfo(*home, now) : 0;
}

std::vector<MoveResult> TrashSession::Move(const std::vector<KnownFile>& files) {
  std::vector<Moved> batch;
  std::vector<MoveResult> results;
  results.reserve(files.size());
  for (const KnownFile& file : files) results.push_back(MoveOne(file, batch));
  for (const Moved& moved : batch) ++movedPaths_[moved.path];
  if (!batch.empty()) batches_.push_back(std::move(batch));
  if (OnChanged) OnChanged();
  return results;
}

MoveResult TrashSession::MoveOne(const KnownFile& file, std::vector<Moved>& batch) {
  const auto [folderPath, name] = SplitFolderAndName(file.path);
  if (name.empty() || name == "." || name == "..") return Left(file.path, Outcome::kFailed, "Kein Dateiname");
  const std::optional<FolderChain> folder = FolderChain::Open(folderPath);
  if (!folder) return FolderFailed(file.path, errno);
  if (std::optional<MoveResult> changed = NotAsKnown(file, folder->Fd(), name)) return *changed;
  TrashCanOrWhy trash = TrashCanFor(*folder, places_);
  if (!trash.can) return Left(file.path, Outcome::kNoTrash, trash.why);
  const TrashCan& can = *trash.can;
  if (cleaned_.insert(can.path).second) RemoveStaleInfo(can, std::time(nullptr));
  const std::string below = folder->BelowTop();
  const std::string infoPath = can.top ? (below.empty() ? name : below + "/" + name) : file.path;
  const std::string text = TrashInfoText(infoPath, std::time(nullptr));
  for (int attempt = 1;; ++attempt) {
    const std::string trashName = TrashName(name, attempt);
    if (!WriteInfo(can, trashName, text)) {
      if (errno == EEXIST) continue;
      return Left(file.path, Outcome::kNoTrash,
                  WithReason("Die Papierkorb-Angaben lassen sich nicht schreiben", errno));
    }
    if (std::optional<MoveResult> changed = NotAsKnown(file, folder->Fd(), name)) {
      RemoveInfo(can, trashName);
      return *changed;
    }
    if (renameat2(folder->Fd(), name.c_str(), can.files.get(), trashName.c_str(), RENAME_NOREPLACE) != 0) {
      const int error = errno;
      RemoveInfo(can, trashName);
      if (error == EEXIST) continue;
      if (error == ENOENT) return Left(file.path, Outcome::kGone, "Die Datei ist nicht mehr da");
      return Left(file.path, Outcome::kFailed, WithReason("Die Datei lässt sich nicht verschieben", error));
    }
    fsync(can.files.get());
    fsync(folder->Fd());
    // The rename changed the entry's time of change: its stamp in the trash
    // is what an undo must find there, so that a file that took its place
    // and its inode number is not taken for it.
    const FileStamp trashed = StampNow(can.files.get(), trashName).value_or(file.stamp);
    batch.push_back({file.path, can.path, can.top, trashName, trashed});
    return {file.path, Outcome::kMoved, can.path + "/files/" + trashName, {}};
  }
}

std::vector<RestoreResult> TrashSession::UndoLast() {
  std::vector<RestoreResult> results;
  if (batches_.empty()) return results;
  const std::vector<Moved> batch = std::move(batches_.back());
  batches_.pop_back();
  std::set<std::string> trashes;
  for (auto moved = batch.rbegin(); moved != batch.rend(); ++moved) {
    results.push_back(RestoreOne(*moved));
    trashes.insert(moved->trashPath);
    const auto held = movedPaths_.find(moved->path);
    if (--held->second == 0) movedPaths_.erase(held);
  }
  for (const std::string& trash : trashes) {
    if (const std::optional<TrashCan> can = ReopenTrashCan(trash, std::nullopt)) {
      RemoveStaleInfo(*can, std::time(nullptr));
    }
  }
  if (OnChanged) OnChanged();
  return results;
}

RestoreResult TrashSession::RestoreOne(const Moved& moved) {
  using Restored = RestoreResult::Outcome;
  const auto [folderPath, name] = SplitFolderAndName(moved.path);
  const std::optional<TrashCan> can = ReopenTrashCan(moved.trashPath, moved.top);
  if (!can) return {moved.path, Restored::kNotInTrash, WithReason("Der Papierkorb ist nicht mehr da", errno)};
  const std::optional<FileStamp> inTrash = StampNow(can->files.get(), moved.trashName);
  if (!inTrash || !(*inTrash == moved.stamp)) {
    return {moved.path, Restored::kNotInTrash, "Die Datei liegt nicht mehr im Papierkorb"};
  }
  const std::optional<FolderChain> folder = FolderChain::Open(folderPath);
  if (!folder) return {moved.path, Restored::kFailed, WithReason("Ihr Ordner lässt sich nicht öffnen", errno)};
  if (renameat2(can->files.get(), moved.trashName.c_str(), folder->Fd(), name.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno == EEXIST) return {moved.path, Restored::kOccupied, "An ihrem Platz liegt jetzt eine andere Datei"};
    return {moved.path, Restored::kFailed, WithReason("Die Datei lässt sich nicht zurücklegen", errno)};
  }
  fsync(folder->Fd());
  fsync(can->files.get());
  RemoveInfo(*can, moved.trashName);
  return {moved.path, Restored::kRestored, {}};
}

}  // namespace zwirnel
