#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace zwirnel::testing {

// Pseudo-random numbers from a seed, the same on every machine and library.
class Dice {
 public:
  explicit Dice(uint64_t seed) : state_(seed) {}
  // A number from 0 to n - 1.
  size_t Below(size_t n);
  bool OneIn(size_t n) { return Below(n) == 0; }
  template <typename T>
  const T& Among(const std::vector<T>& items) {
    return items[Below(items.size())];
  }

 private:
  uint64_t state_;
};

// The folders of the tree at root, root itself ("") among them, as paths
// relative to it, in order: neither through links nor into the quiet part
// (kQuiet), nor into the folders in beyond.
std::vector<std::string> FoldersOf(const std::string& root, const std::set<std::string>& beyond = {});

// A name for a new file in folder that no entry there has in any letter
// case, mostly one that other folders of the tree have in another case.
std::string FreshFileName(Dice& dice, const std::string& folder);

// The folder of the tree that no change touches, so that a second search
// always finds listings to serve again.
inline constexpr char kQuiet[] = "ruhig";

// Where the links of a tree lead: a file and a folder outside it.
struct LinkTargets {
  std::string file;
  std::string folder;
};

// Grows a tree of a few folders and files at root, their names shared in
// varied letter case and with umlauts, and a link or two to targets when
// links is set.
void GrowTree(Dice& dice, const std::string& root, bool links, const LinkTargets& targets);

// Grows a few files, and folders of files, in folder, depth levels deep.
void GrowFolder(Dice& dice, const std::string& folder, int depth);

// Makes one random change to the tree at root, leaving the folders kept
// (and what lies in and above them) and the quiet part where they are, and
// says what it did. Half the changes give the folders they changed their
// times of access and modification back, as an archiver or a copy program
// sets them.
std::string ChangeAtRandom(Dice& dice, const std::string& root, const std::set<std::string>& kept,
                           const LinkTargets& targets, bool links);

}  // namespace zwirnel::testing
