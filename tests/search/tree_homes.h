#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "random_tree.h"

namespace zwirnel::testing {

// Where a case's tree lives: a file system of one kind, mounted in a folder
// of the case's own (within a private mount namespace).
class TreeHome {
 public:
  virtual ~TreeHome() = default;

  // Makes it in folder; why not, when this machine cannot.
  virtual std::optional<std::string> Make(const std::string& folder) = 0;
  // Where the tree is made and changed.
  virtual std::string EditRoot() const = 0;
  // Where it is searched.
  virtual std::string SearchRoot() const = 0;
  // Brings the tree made or changed at EditRoot() to SearchRoot(); what
  // went wrong otherwise.
  virtual std::optional<std::string> Publish() { return std::nullopt; }
  // Whether Publish() writes over SearchRoot(), so that nothing may be
  // mounted on its folders meanwhile.
  virtual bool PublishWritesOver() const { return false; }
  // A change the kind alone can make, after the others; what it did.
  virtual std::optional<std::string> ChangeOfItsOwn(Dice&) { return std::nullopt; }
  virtual bool HoldsLinks() const { return true; }
  // The step of its times: a search reads the tree a step after its last
  // change, so that the change shows in them.
  virtual std::chrono::seconds TimeStep() const { return std::chrono::seconds(0); }
  // Whether a second search must serve listings kept here.
  virtual bool ServesListingsAgain() const { return false; }
};

// A kind of file system a case can search on.
struct TreeHomeKind {
  std::string name;
  std::function<std::unique_ptr<TreeHome>()> make;
};

inline void PrintTo(const TreeHomeKind& kind, std::ostream* out) { *out << kind.name; }

// Every kind: tmpfs, ext4 in a loop image, squashfs and erofs images swapped
// at one mount point, exFAT through FUSE, the latency mirror (given its
// program, or empty), overlayfs.
std::vector<TreeHomeKind> TreeHomeKinds(const std::string& latencyMirror);

}  // namespace zwirnel::testing
