/*
 * Builds random folder trees on disk and makes one random change to them at a time, returning a
 * text that says what was done. GrowTree lays out the tree; ChangeAtRandom surveys it into a
 * Changing, draws a change and lets that function alter the disk. Folders are named relative to
 * the root, which is the empty string. Choices come from the Dice passed in, and the lists drawn
 * from are sorted where they come from reading directories, so that the order of a directory
 * listing does not sway a draw. A change notes the times of the folders it alters beforehand, so
 * that they can be set back afterwards.
 */
#include "random_tree.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <utility>

namespace zwirnel::testing {

namespace fs = std::filesystem;

// Each call moves the state on by one constant and mixes a copy of it, so equal starting states
// give equal sequences. The remainder keeps the result from 0 to n - 1; n must not be zero.
size_t Dice::Below(size_t n) {
  // splitmix64
  uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return static_cast<size_t>((z ^ (z >> 31)) % n);
}

namespace {

// Names that are one name in several letter cases; a folder holds at most
// one of each, as a file system that ignores case (exFAT) allows.
const std::vector<std::vector<std::string>> kFileNames = {
    {"Bild.jpg", "bild.JPG", "BILD.jpg"},
    {"Ärger.txt", "ärger.TXT", "a\xCC\x88rger.txt"},  // the last with a combining mark
    {"Brief.txt", "brief.txt", "BRIEF.TXT"},
    {"Übung.doc", "übung.DOC"},
    {"lied.mp3", "Lied.MP3"},
    {"Öl.png", "öl.png"},
    {"notiz.md", "Notiz.md"},
};
const std::vector<std::string> kFolderNames = {"Fotos", "Musik", "Ordner",    "Ältere", "unter",
                                               "tief",  "Post",  "Übersicht", "Ärzte",  "Sicherung"};

// Looks at the entry itself and not at what a link leads to, so a link with a missing target still
// occupies its name. A path that cannot be examined counts as absent.
bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

bool IsFolder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(fs::symlink_status(path, error));
}

// Leaves out the slash for the root, so entries there are "Fotos" and not "/Fotos".
std::string Joined(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

// A folder in beyond is listed but not entered. The folder kQuiet is left out only directly below
// the root, and links are passed over because is_directory alone would follow them.
void CollectFolders(const fs::path& root, const std::string& folder, const std::set<std::string>& beyond,
                    std::vector<std::string>& folders) {
  folders.push_back(folder);
  if (beyond.contains(folder)) return;
  for (const fs::directory_entry& entry : fs::directory_iterator(root / folder)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_symlink() && entry.is_directory() && (!folder.empty() || name != kQuiet)) {
      CollectFolders(root, Joined(folder, name), beyond, folders);
    }
  }
}

std::string FreshFolderName(Dice& dice, const std::string& parent) {
  std::vector<std::string> free;
  std::copy_if(kFolderNames.begin(), kFolderNames.end(), std::back_inserter(free),
               [&](const std::string& name) { return !Exists(fs::path(parent) / name); });
  if (!free.empty()) return dice.Among(free);
  std::string name;
  do name = "ordner" + std::to_string(dice.Below(100000));
  while (Exists(fs::path(parent) / name));
  return name;
}

// The content is the file's own name at the time of writing; a later rename leaves the old name
// inside.
void WriteFile(const fs::path& path) { std::ofstream(path, std::ios::binary) << path.filename().string(); }

// The added slash keeps apart names that merely begin alike: "ordner12" is not within "ordner1". A
// folder counts as within itself, and everything is within the root.
bool IsWithin(const std::string& path, const std::string& folder) {
  return folder.empty() || path == folder || path.starts_with(folder + "/");
}

// One change being made to a tree: where, and the folders whose times it
// may set back.
class Changing {
 public:
  Changing(Dice& theDice, const std::string& theRoot, const std::set<std::string>& kept, const LinkTargets& theTargets)
      : dice(theDice), root(theRoot), targets(theTargets) {
    for (const std::string& folder : FoldersOf(root, kept)) {
      if (kept.contains(folder)) continue;
      places.push_back(folder);
      // A folder that holds a kept one may gain and lose entries but must not itself go or move:
      // with "Post/tief" kept, "Post" is a place and not movable.
      const bool aboveKept =
          std::any_of(kept.begin(), kept.end(), [&](const std::string& inside) { return IsWithin(inside, folder); });
      if (!folder.empty() && !aboveKept) movable.push_back(folder);
      for (const fs::directory_entry& entry : fs::directory_iterator(Path(folder))) {
        if (entry.is_symlink() || !entry.is_directory())
          files.push_back(Joined(folder, entry.path().filename().string()));
      }
    }
    // Directory iteration has no fixed order, so without sorting the same dice could pick another
    // file.
    std::sort(files.begin(), files.end());
  }

  std::string Path(const std::string& relative) const { return Joined(root, relative); }

  // Notes the times of folder before it changes.
  void Touch(const std::string& folder) {
    struct stat info {};
    // Access time comes before modification time, the order utimensat expects. This has to run
    // before the change, since adding or removing an entry moves the folder's modification time.
    if (stat(Path(folder).c_str(), &info) == 0) touched.push_back({Path(folder), {info.st_atim, info.st_mtim}});
  }
  // Gives the folders touched the times they had, last touched first.
  std::string SetTimesBack() {
    std::string which;
    // Where a folder was noted twice, going backwards makes its earliest times the ones that stay.
    for (auto place = touched.rbegin(); place != touched.rend(); ++place) {
      if (utimensat(AT_FDCWD, place->first.c_str(), place->second.data(), AT_SYMLINK_NOFOLLOW) == 0) {
        which += " " + place->first.substr(root.size());
      }
    }
    return which.empty() ? which : ", times set back on" + which;
  }

  // A place outside folder to move it to.
  std::optional<std::string> PlaceOutside(const std::string& folder) {
    // A folder cannot be moved into itself or below itself. Its present parent does qualify, so a
    // move may turn out to be a plain change of name.
    std::vector<std::string> outside;
    std::copy_if(places.begin(), places.end(), std::back_inserter(outside),
                 [&](const std::string& place) { return !IsWithin(place, folder); });
    if (outside.empty()) return std::nullopt;
    return dice.Among(outside);
  }

  // For an entry at the top this gives the empty string, which is again the root.
  std::string Parent(const std::string& path) const { return fs::path(path).parent_path().string(); }

  Dice& dice;
  const std::string& root;
  const LinkTargets& targets;
  std::vector<std::string> places;   // folders that may get and lose entries
  std::vector<std::string> movable;  // folders that may go or move
  std::vector<std::string> files;    // the entries in places that are no folders
  std::vector<std::pair<std::string, std::array<timespec, 2>>> touched;
};

using ChangeMaker = std::function<std::optional<std::string>(Changing&)>;

// Shows the pattern of the changes below: draw a place and a fresh name, Touch the folders that
// will change, alter the disk, describe it. A change that finds nothing to work on returns nullopt
// before it has altered anything.
std::optional<std::string> AddFile(Changing& c) {
  const std::string folder = c.dice.Among(c.places);
  const std::string file = Joined(folder, FreshFileName(c.dice, c.Path(folder)));
  c.Touch(folder);
  WriteFile(c.Path(file));
  return "file added: " + file;
}

std::optional<std::string> RemoveFile(Changing& c) {
  if (c.files.empty()) return std::nullopt;
  const std::string file = c.dice.Among(c.files);
  c.Touch(c.Parent(file));
  // The files include links, and remove takes away the link itself, not its target.
  fs::remove(c.Path(file));
  return "file removed: " + file;
}

std::optional<std::string> RenameFile(Changing& c) {
  if (c.files.empty()) return std::nullopt;
  const std::string file = c.dice.Among(c.files);
  const std::string folder = c.dice.Among(c.places);
  // The name is sought while the file is still in place, so within its own folder Bild.jpg never
  // becomes bild.JPG.
  const std::string to = Joined(folder, FreshFileName(c.dice, c.Path(folder)));
  c.Touch(c.Parent(file));
  c.Touch(folder);
  fs::rename(c.Path(file), c.Path(to));
  return "file renamed: " + file + " -> " + to;
}

std::optional<std::string> AddFolder(Changing& c) {
  const std::string parent = c.dice.Among(c.places);
  const std::string folder = Joined(parent, FreshFolderName(c.dice, c.Path(parent)));
  c.Touch(parent);
  fs::create_directory(c.Path(folder));
  GrowFolder(c.dice, c.Path(folder), 1);
  return "folder added: " + folder;
}

std::optional<std::string> RemoveFolder(Changing& c) {
  if (c.movable.empty()) return std::nullopt;
  const std::string folder = c.dice.Among(c.movable);
  c.Touch(c.Parent(folder));
  fs::remove_all(c.Path(folder));
  return "folder removed: " + folder;
}

std::optional<std::string> RenameFolder(Changing& c) {
  if (c.movable.empty()) return std::nullopt;
  const std::string folder = c.dice.Among(c.movable);
  const std::optional<std::string> parent = c.PlaceOutside(folder);
  if (!parent) return std::nullopt;
  const std::string to = Joined(*parent, FreshFolderName(c.dice, c.Path(*parent)));
  c.Touch(c.Parent(folder));
  c.Touch(*parent);
  c.Touch(folder);
  fs::rename(c.Path(folder), c.Path(to));
  return "folder renamed: " + folder + " -> " + to;
}

std::optional<std::string> SwapFolders(Changing& c) {
  if (c.movable.size() < 2) return std::nullopt;
  const std::string one = c.dice.Among(c.movable);
  const std::string other = c.dice.Among(c.movable);
  // Folders nested in each other cannot trade places. The test also catches the same folder drawn
  // twice, as a folder is within itself.
  if (IsWithin(one, other) || IsWithin(other, one)) return std::nullopt;
  // A third name is needed because neither folder can take the other's path while that is
  // occupied. Both paths exist afterwards with their contents exchanged, and the name aside is
  // gone again.
  const std::string aside = Joined(c.Parent(one), "tausch-zwischen");
  c.Touch(c.Parent(one));
  c.Touch(c.Parent(other));
  fs::rename(c.Path(one), c.Path(aside));
  fs::rename(c.Path(other), c.Path(one));
  fs::rename(c.Path(aside), c.Path(other));
  return "folders swapped: " + one + " <-> " + other;
}

// The path stays the same while the folder behind it is a new one with new contents.
std::optional<std::string> ReplaceSubtree(Changing& c) {
  if (c.movable.empty()) return std::nullopt;
  const std::string folder = c.dice.Among(c.movable);
  c.Touch(c.Parent(folder));
  fs::remove_all(c.Path(folder));
  fs::create_directory(c.Path(folder));
  GrowFolder(c.dice, c.Path(folder), 2);
  return "subtree replaced: " + folder;
}

// Changing a file's times leaves its folder's times alone, so nothing is touched here. For a link
// the times of the link itself are set.
std::optional<std::string> SetFileTimesBack(Changing& c) {
  if (c.files.empty()) return std::nullopt;
  const std::string file = c.dice.Among(c.files);
  const timespec times[2] = {{978307200, 0}, {978307200, 0}};  // 2001-01-01
  if (utimensat(AT_FDCWD, c.Path(file).c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  return "times of file set back to 2001: " + file;
}

std::optional<std::string> AddLink(Changing& c) {
  const std::string folder = c.dice.Among(c.places);
  const bool toFolder = c.dice.OneIn(2);
  const std::string link =
      Joined(folder, toFolder ? FreshFolderName(c.dice, c.Path(folder)) : FreshFileName(c.dice, c.Path(folder)));
  const std::string& target = toFolder ? c.targets.folder : c.targets.file;
  c.Touch(folder);
  fs::create_symlink(target, c.Path(link));
  return "link added: " + link + " -> " + target;
}

// The file a link leads to turns into a folder, or back: the folder that
// holds the link stays as it was.
std::optional<std::string> TurnLinkTarget(Changing& c) {
  // Only targets.file turns, to and fro with each draw. No folder is touched, so there are no
  // times to set back.
  const std::string& target = c.targets.file;
  if (IsFolder(target)) {
    fs::remove_all(target);
    WriteFile(target);
    return "link target turned into a file: " + target;
  }
  fs::remove(target);
  fs::create_directory(target);
  WriteFile(fs::path(target) / "drin.txt");
  return "link target turned into a folder: " + target;
}

const std::vector<ChangeMaker> kChangesOfFolders = {AddFile,      RemoveFile,   RenameFile,  AddFolder,
                                                    RemoveFolder, RenameFolder, SwapFolders, ReplaceSubtree};
const std::vector<ChangeMaker> kChangesOfLinks = {AddLink, TurnLinkTarget};

}  // namespace

// Sorted, the root comes first as the empty string and each folder comes before those inside it.
// The quiet folder is not among them.
std::vector<std::string> FoldersOf(const std::string& root, const std::set<std::string>& beyond) {
  std::vector<std::string> folders;
  CollectFolders(root, "", beyond, folders);
  std::sort(folders.begin(), folders.end());
  return folders;
}

std::string FreshFileName(Dice& dice, const std::string& folder) {
  std::vector<const std::vector<std::string>*> free;
  for (const std::vector<std::string>& names : kFileNames) {
    // One spelling present rules out its whole row: where "bild.JPG" exists, "Bild.jpg" is not
    // offered either.
    if (std::none_of(names.begin(), names.end(),
                     [&](const std::string& name) { return Exists(fs::path(folder) / name); })) {
      free.push_back(&names);
    }
  }
  if (!free.empty() && !dice.OneIn(4)) return dice.Among(*dice.Among(free));
  std::string name;
  do name = "datei" + std::to_string(dice.Below(100000)) + ".dat";
  while (Exists(fs::path(folder) / name));
  return name;
}

// Writes one to three files and, while depth is above zero, makes up to two folders one level
// shallower. Depth 2 thus gives at most 1 + 2 + 4 = 7 folders with 21 files. The folder must exist
// already.
void GrowFolder(Dice& dice, const std::string& folder, int depth) {
  for (size_t file = 1 + dice.Below(3); file > 0; --file) WriteFile(fs::path(folder) / FreshFileName(dice, folder));
  for (size_t sub = depth > 0 ? dice.Below(3) : 0; sub > 0; --sub) {
    const fs::path below = fs::path(folder) / FreshFolderName(dice, folder);
    fs::create_directory(below);
    GrowFolder(dice, below, depth - 1);
  }
}

void GrowTree(Dice& dice, const std::string& root, bool links, const LinkTargets& targets) {
  const fs::path quiet = fs::path(root) / kQuiet;
  // Also creates the root if it is missing, which the folders made below rely on.
  fs::create_directories(quiet / "still");
  GrowFolder(dice, quiet, 0);
  GrowFolder(dice, quiet / "still", 0);
  for (size_t top = 2 + dice.Below(2); top > 0; --top) {
    const fs::path folder = fs::path(root) / FreshFolderName(dice, root);
    fs::create_directory(folder);
    GrowFolder(dice, folder, 2);
  }
  if (!links) return;
  // FoldersOf leaves out the quiet folder, so no link is put there. The list holds relative names,
  // hence the root in front of each draw.
  const std::vector<std::string> places = FoldersOf(root);
  const fs::path fileLinkFolder = fs::path(root) / dice.Among(places);
  fs::create_symlink(targets.file, fileLinkFolder / FreshFileName(dice, fileLinkFolder));
  const fs::path folderLinkFolder = fs::path(root) / dice.Among(places);
  fs::create_symlink(targets.folder, folderLinkFolder / FreshFolderName(dice, folderLinkFolder));
}

// The folders in kept may be listed but nothing in them is changed. It must not name the root,
// which would leave no place to draw.
std::string ChangeAtRandom(Dice& dice, const std::string& root, const std::set<std::string>& kept,
                           const LinkTargets& targets, bool links) {
  for (;;) {
    // Surveyed anew for each try and each call, because an earlier change may have removed or
    // moved what the lists name.
    Changing changing(dice, root, kept, targets);
    const bool ofLinks = links && dice.OneIn(4);
    const bool fileTimes = !ofLinks && dice.OneIn(8);
    const std::optional<std::string> done = ofLinks     ? dice.Among(kChangesOfLinks)(changing)
                                            : fileTimes ? SetFileTimesBack(changing)
                                                        : dice.Among(kChangesOfFolders)(changing);
    // A change not done has left the tree as it was, and the dice have moved on, so the next round
    // can draw another.
    if (!done) continue;
    return *done + (dice.OneIn(2) ? changing.SetTimesBack() : "");
  }
}

}  // namespace zwirnel::testing
