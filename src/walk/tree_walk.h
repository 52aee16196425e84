#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "directory_identity.h"
#include "walk_options.h"
#include "walk_statistics.h"

namespace zwirnel {

// What a tree walk hands its caller, in the order it meets it. A name stays
// valid only during the call that hands it over.
class TreeVisitor {
 public:
  virtual ~TreeVisitor() = default;

  // A subdirectory listed in the current directory; the walk tries to enter
  // it next.
  virtual void SubdirectoryMet(std::string_view name) = 0;

  // The subdirectory met just before could not be entered and listed;
  // error is the errno value that said why.
  virtual void SubdirectoryNotListed(std::string_view name, int error) = 0;

  // The walk entered a directory and lists it now: the root, named as the
  // walk was given it, or the subdirectory met just before. recalled: its
  // listing was served from what its source remembered of a walk before
  // (WalkOptions::source).
  virtual void DirectoryEntered(std::string_view name, const DirectoryIdentity& identity, bool recalled) = 0;

  // Every entry of the current directory has been handed over; the walk
  // goes back to the directory above.
  virtual void DirectoryLeft() = 0;

  // An entry of the current directory that is not a directory: a file, a
  // link to anything but a directory, a broken link, a device, a FIFO.
  virtual void FileMet(std::string_view name) = 0;
};

// Walks root and everything below it, depth first in the order the file
// system lists each directory: a subdirectory's whole tree comes before the
// entries that follow it. "." and ".." are not handed over, and neither is a
// symbolic link to a directory, so a walk never follows a link below root.
// A subdirectory that cannot be listed is left out, and the visitor is told;
// an error in the middle of a listing ends that listing as if it were
// complete.
//
// The walk is iterative, reads each directory's listing whole, and keeps at
// most options.maxOpenDirectories descriptors open: a directory that has to
// give up its descriptor is opened again component by component from the
// nearest open directory above it when a subdirectory of it is to be
// entered. Every directory below root is opened through its parent's
// descriptor without following links, and a directory opened again must
// have the identity it had. A shortage of descriptors is never taken for a
// directory that cannot be listed: when even one descriptor beyond the
// current directory's cannot be had, the walk raises EInOutError 4.
//
// With options.readAhead, the directories are read on a second thread,
// which runs ahead of the visitor by a bounded number of listings, while the
// visitor is called on the caller's thread.
//
// Returns 0 after a walk, or the errno value that says why root itself
// cannot be listed (then nothing was handed over).
int WalkTree(const std::string& root, TreeVisitor& visitor, const WalkOptions& options = {});

class DirectoryReader;

// Walks one tree after another with the same options, keeping the thread
// that reads the directories from one walk to the next.
class TreeWalker {
 public:
  explicit TreeWalker(const WalkOptions& options = {});
  TreeWalker(const TreeWalker&) = delete;
  TreeWalker& operator=(const TreeWalker&) = delete;
  ~TreeWalker();

  // As WalkTree.
  int Walk(const std::string& root, TreeVisitor& visitor);

  // What its threads did in the walks so far (those of a reading side
  // given up left out).
  WalkStatistics Statistics() const;

 private:
  std::unique_ptr<DirectoryReader> reader_;
};

}  // namespace zwirnel
