#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "name_groups.h"
#include "walk/directory_identity.h"

namespace zwirnel {

// What a scan's walk met, as far as it decides the list of files made: the
// identity of every directory entered, in order, and whether every
// directory met was entered with its listing served from the listings kept.
struct WalkTrace {
  std::vector<DirectoryIdentity> entered;
  bool onlyRecalled = true;
};

// The groups of the last whole search, kept for the next one. A walk from
// the same sources that enters directories of the very identities the kept
// search entered, in the same order, each with its listing served from the
// listings kept (so as it was then, and nothing met that was not entered),
// meets the same files in the same order: the list of files is the same,
// and so are its groups. Such a search takes them rather than making them.
//
// A search of other sources lets them go; one stopped leaves them for the
// next.
class GroupsMemory {
 public:
  // Whether groups of a search of sources are kept: the search then leaves
  // grouping its files until its walk is done, to take them if it can.
  bool HoldsSearchOf(const std::vector<std::string>& sources) const;

  // The groups kept, when trace shows that the walk of sources met what the
  // kept search met, and it found as many files (entries); nothing
  // otherwise. Nothing stays kept either way.
  std::optional<NameGroups> TakeIfMetAgain(const std::vector<std::string>& sources, const WalkTrace& trace,
                                           size_t entries);

  // Keeps the groups of a whole search of sources, whose walk trace gave.
  void Keep(std::vector<std::string> sources, WalkTrace trace, NameGroups groups);
  void Forget() { kept_.reset(); }

  // What keeping groups of these would cost in memory, roughly, in bytes.
  static size_t CostOf(const std::vector<std::string>& sources, const std::vector<DirectoryIdentity>& entered,
                       const NameGroups& groups);
  size_t BytesKept() const;
  // How many searches took the groups kept.
  size_t TimesTaken() const { return taken_; }

 private:
  struct Kept {
    std::vector<std::string> sources;
    std::vector<DirectoryIdentity> entered;
    NameGroups groups;
  };

  std::optional<Kept> kept_;
  size_t taken_ = 0;
};

}  // namespace zwirnel
