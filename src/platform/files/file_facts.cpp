/*
 * Turns one stat result into size and modification time; a failed look becomes an empty optional,
 * whether the file is reached by path or by place.
 */
#include "file_facts.h"

#include <sys/stat.h>

#include "any_length_path.h"

namespace zwirnel {

namespace {

FileFacts FactsFrom(const struct stat& info) { return FileFacts{static_cast<int64_t>(info.st_size), info.st_mtim}; }

}  // namespace

std::optional<FileFacts> FactsOf(const std::string& path) {
  struct stat info {};
  if (StatAnyLength(path, &info) != 0) return std::nullopt;
  return FactsFrom(info);
}

std::optional<FileFacts> FactsOf(const FilePlace& place) {
  struct stat info {};
  if (StatPlace(place, &info) != 0) return std::nullopt;
  return FactsFrom(info);
}

std::optional<FileFacts> FactsOf(const FilePlace& place, std::optional<struct stat>& entry) {
  struct stat info {};
  entry.reset();
  // An lstat result serves as the answer unless the entry is a link, whose size and time are not
  // its target's; only then is a second look needed.
  if (LStatPlace(place, &info) != 0) return FactsOf(place);
  entry = info;
  return S_ISLNK(info.st_mode) ? FactsOf(place) : FactsFrom(info);
}

}  // namespace zwirnel
