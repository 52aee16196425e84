#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "walk/walk_options.h"

namespace zwirnel {

class GroupsMemory;
class ListingMemory;

// What a caller may ask of a scan beyond the search command's own rules.
// The search command itself leaves every rule unset.
struct ScanRules {
  // Enter no directory on another file system than its source.
  bool oneFileSystem = false;

  // A scan that the view stops (Refresh or StayResponsive raising) leaves
  // the directories being read to their threads instead of waiting for them
  // to let go, so that a window goes on at once when its user stops the
  // search or closes the window.
  bool stopsWithoutWaiting = false;

  // Names of files and directories that the scan passes over as if they
  // were not there: neither counted, shown nor entered. It is asked on the
  // threads that read the directories, several at once, so it must not
  // touch what the run uses elsewhere.
  std::function<bool(std::string_view name)> isExcluded;

  // The most threads that list directories ahead of the scan, so that a
  // slow disk or network file system is asked for several at once. How many
  // list at once follows how long the file system takes to open a
  // directory, whatever the processors, up to this and to the scan's share
  // of descriptors; where directories open at once, as in the page cache,
  // no more list than there are processors, nor more than eight
  // (ListingPrefetch::ReadersNow). The scan finds the same in the same order
  // whatever their number.
  size_t readersAhead = kMostReadersAhead;

  // Told of every directory that could not be listed: its path, the errno
  // value that said why, and whether it was a source.
  std::function<void(std::string_view path, int error, bool isSource)> onNotListed;

  // Listings kept from the searches before, served again where a directory
  // did not change; the search keeps what it reads there. A search lets
  // them go when they cost more than 50 bytes a file or more than its own
  // list of files (beyond 64 KiB).
  std::shared_ptr<ListingMemory> listings;

  // The groups of the search before, taken again by a search that meets
  // the same files (GroupsMemory), with the listings above; the search keeps
  // its own there. Listings and groups together cost no more than 50 bytes
  // a file nor more than the search's list of files and its groups.
  // A search of the same sources as the groups kept groups its files only
  // once the walk is done, so its view hears of no member while the walk
  // runs (HearsMembersEarly::MemberFound).
  std::shared_ptr<GroupsMemory> groups;
};

}  // namespace zwirnel
