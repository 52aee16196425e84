/*
 * Turns a walk into a list of strings in callback order, so that tests can compare whole walks
 * with == or count single events.
 */
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "walk/tree_walk.h"

namespace zwirnel::testing {

using Events = std::vector<std::string>;

// Records what a walk hands over, one line an event.
class RecordingVisitor : public TreeVisitor {
 public:
  void SubdirectoryMet(std::string_view name) override { events.push_back("met " + std::string(name)); }
  void SubdirectoryNotListed(std::string_view name, int error) override {
    events.push_back("not listed " + std::string(name) + ": " + std::strerror(error));
  }
  // Identity and flag are dropped, so walks differing only in these compare equal.
  void DirectoryEntered(std::string_view name, const DirectoryIdentity&, bool) override {
    events.push_back("enter " + std::string(name));
  }
  // Carries no name: it closes the latest "enter" not yet left.
  void DirectoryLeft() override { events.push_back("leave"); }
  void FileMet(std::string_view name) override { events.push_back("file " + std::string(name)); }

  Events events;
};

// WalkTree's error code is dropped here; tests that check it call WalkTree with their own visitor.
inline Events Walked(const std::string& root, WalkOptions options = {}) {
  RecordingVisitor visitor;
  WalkTree(root, visitor, options);
  return visitor.events;
}

inline WalkOptions WithBudget(size_t maxOpen, bool readAhead = true, size_t readersAhead = 0) {
  WalkOptions options;
  options.maxOpenDirectories = maxOpen;
  options.readAhead = readAhead;
  options.readersAhead = readersAhead;
  options.listAheadFrom = std::chrono::nanoseconds(0);
  return options;
}

// Compares whole strings, so "file a" does not count "file a.txt".
inline size_t CountOf(const Events& events, const std::string& event) {
  return static_cast<size_t>(std::count(events.begin(), events.end(), event));
}

}  // namespace zwirnel::testing
