/*
 * Each function picks its route by the sign of folder: negative takes the whole path, otherwise
 * name is looked up relative to that descriptor, which is only borrowed and stays open afterwards.
 */
#include "file_place.h"

#include <fcntl.h>

#include "any_length_path.h"

namespace zwirnel {

int StatPlace(const FilePlace& place, struct stat* info) {
  if (place.folder < 0) return StatAnyLength(place.path, info);
  return fstatat(place.folder, place.name.c_str(), info, 0);
}

int LStatPlace(const FilePlace& place, struct stat* info) {
  if (place.folder < 0) return LStatAnyLength(place.path, info);
  return fstatat(place.folder, place.name.c_str(), info, AT_SYMLINK_NOFOLLOW);
}

int OpenPlace(const FilePlace& place, int flags) {
  if (place.folder < 0) return OpenAnyLength(place.path, flags);
  return openat(place.folder, place.name.c_str(), flags);
}

}  // namespace zwirnel
