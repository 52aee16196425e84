/*
 * Finds or makes the trash directory for a folder and hands it out with "files" and "info" held
 * open. TrashCanFor turns down a read-only mount, then tries the home trash, the shared one and
 * the user's own in the top directory, and takes the first that opens. The helpers for the first
 * two give nothing on failure, so the next place gets its turn and the reason returned comes from
 * the last. ReopenTrashCan skips this search and goes by a path alone.
 */
#include "trash/trash_can.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace zwirnel {

namespace {

constexpr mode_t kTrashMode = 0700;

// Opens the folder name in at, never through a link, making it first where
// it is missing.
int OpenOrMakeFolder(int at, const std::string& name) {
  // An existing entry is accepted here; the open below then fails if it is a file or a link rather
  // than a folder.
  if (mkdirat(at, name.c_str(), kTrashMode) != 0 && errno != EEXIST) return -1;
  return openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// A folder of the user's own, as a trash directory of a top directory must
// be.
bool OwnedBy(int fd, uid_t uid) {
  // The facts come from the open descriptor, so they describe the very folder used afterwards,
  // even if its name is replaced meanwhile.
  struct stat facts {};
  return fstat(fd, &facts) == 0 && S_ISDIR(facts.st_mode) && facts.st_uid == uid;
}

// Fills in the trash's "files" and "info" folders; false with errno set.
bool OpenParts(TrashCan& can, int trashFd) {
  can.files.Reset(OpenOrMakeFolder(trashFd, "files"));
  if (!can.files) return false;
  can.info.Reset(OpenOrMakeFolder(trashFd, "info"));
  return static_cast<bool>(can.info);
}

bool ReadOnly(int fd) {
  struct statvfs facts {};
  return fstatvfs(fd, &facts) == 0 && (facts.f_flag & ST_RDONLY) != 0;
}

// The home trash, where it lies on the folder's mount.
std::optional<TrashCan> HomeTrash(const FolderChain& folder, const TrashPlaces& places) {
  // The error can be dropped, because the open below fails when the folder is missing.
  std::error_code ignored;
  std::filesystem::create_directories(places.dataHome, ignored);
  const UniqueFd home(open(places.dataHome.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!home) return std::nullopt;
  const UniqueFd trash(OpenOrMakeFolder(home.get(), "Trash"));
  // A rename cannot cross mounts, so a home trash on another mount is no use for this folder.
  if (!trash || MountOf(trash.get()) != folder.Mount()) return std::nullopt;
  TrashCan can;
  can.path = places.dataHome + "/Trash";
  if (!OpenParts(can, trash.get())) return std::nullopt;
  return can;
}

// The top directory's ".Trash/$uid", where ".Trash" is a real folder (not
// a link) with the sticky bit set.
std::optional<TrashCan> SharedTopTrash(const FolderChain& folder, const std::string& uid) {
  struct stat shared {};
  if (fstatat(folder.TopFd(), ".Trash", &shared, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  if (!S_ISDIR(shared.st_mode) || (shared.st_mode & S_ISVTX) == 0) return std::nullopt;
  const UniqueFd sharedFd(openat(folder.TopFd(), ".Trash", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!sharedFd) return std::nullopt;
  const UniqueFd own(OpenOrMakeFolder(sharedFd.get(), uid));
  if (!own || !OwnedBy(own.get(), static_cast<uid_t>(std::stoul(uid)))) return std::nullopt;
  TrashCan can;
  can.top = folder.TopPath();
  // For top "/" and uid 1000 this gives "/.Trash/1000", without a doubled slash.
  can.path = (*can.top == "/" ? "" : *can.top) + "/.Trash/" + uid;
  if (!OpenParts(can, own.get())) return std::nullopt;
  return can;
}

}  // namespace

std::string WithReason(const std::string& what, int error) {
  std::array<char, 256> buffer{};
  // The GNU strerror_r returns the address of the text, which need not lie in buffer, so its
  // result is used and not the buffer.
  return what + ": " + strerror_r(error, buffer.data(), buffer.size());
}

TrashPlaces TrashPlacesOfThisUser() {
  TrashPlaces places;
  places.uid = getuid();
  const char* dataHome = std::getenv("XDG_DATA_HOME");  // NOLINT(concurrency-mt-unsafe): nothing sets the environment
  // An empty or relative value counts as unset.
  if (dataHome != nullptr && dataHome[0] == '/') {
    places.dataHome = dataHome;
  } else {
    const char* home = std::getenv("HOME");  // NOLINT(concurrency-mt-unsafe): as above
    places.dataHome = std::string(home != nullptr ? home : "") + "/.local/share";
  }
  return places;
}

TrashCanOrWhy TrashCanFor(const FolderChain& folder, const TrashPlaces& places) {
  if (ReadOnly(folder.Fd())) return {std::nullopt, "Der Datenträger ist nur lesbar eingehängt"};
  if (std::optional<TrashCan> home = HomeTrash(folder, places)) return {std::move(home), {}};
  const std::string uid = std::to_string(places.uid);
  if (std::optional<TrashCan> shared = SharedTopTrash(folder, uid)) return {std::move(shared), {}};
  const std::string name = ".Trash-" + uid;
  const UniqueFd own(OpenOrMakeFolder(folder.TopFd(), name));
  const std::string top = folder.TopPath();
  if (!own) {
    if (errno == EACCES || errno == EPERM) {
      return {std::nullopt, "Im obersten Ordner " + top + " des Datenträgers darf kein Papierkorb angelegt werden"};
    }
    return {std::nullopt, WithReason("Kein Papierkorb in " + top, errno)};
  }
  // OpenOrMakeFolder also accepts a folder that was there already, so the owner must be checked
  // before use.
  if (!OwnedBy(own.get(), places.uid)) return {std::nullopt, "Der Papierkorb in " + top + " gehört nicht Ihnen"};
  TrashCan can;
  can.top = top;
  can.path = (top == "/" ? "" : top) + "/" + name;
  if (!OpenParts(can, own.get())) return {std::nullopt, WithReason("Kein Papierkorb in " + top, errno)};
  return {std::move(can), {}};
}

std::optional<TrashCan> ReopenTrashCan(const std::string& path, const std::optional<std::string>& top) {
  const UniqueFd trash(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!trash) return std::nullopt;
  TrashCan can;
  can.path = path;
  can.top = top;
  // Missing "files" or "info" folders are made anew; the trash directory itself is not.
  if (!OpenParts(can, trash.get())) return std::nullopt;
  return can;
}

}  // namespace zwirnel
