/*
 * Picks the route to a file on each call: a negative folder means the whole path is used and name
 * is ignored.
 */
#include "file_place.h"

#include <fcntl.h>

#include "any_length_path.h"

namespace zwirnel {

int StatPlace(const FilePlace& place, struct stat* info) {
  if (place.folder < 0) return StatAnyLength(place.path, info);
  return fstatat(place.folder, place.name.c_str(), info, 0);
}

int OpenPlace(const FilePlace& place, int flags) {
  if (place.folder < 0) return OpenAnyLength(place.path, flags);
  return openat(place.folder, place.name.c_str(), flags);
}

}  // namespace zwirnel
