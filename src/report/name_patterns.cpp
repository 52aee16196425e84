#include "name_patterns.h"

#include <fnmatch.h>

#include <algorithm>
#include <utility>

#include "matching/matching_key.h"

namespace zwirnel {

namespace {

std::string KeyOf(std::string_view text) {
  std::string key;
  AppendMatchingKey(text, key);
  return key;
}

bool MatchesAny(const std::vector<std::string>& patterns, const std::string& name) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& pattern) { return fnmatch(pattern.c_str(), name.c_str(), 0) == 0; });
}

}  // namespace

// A pattern's key lowers its letters as a name's are lowered; the pattern's
// own characters (*, ?, [, ], \) are ASCII and stay as they are.
NamePatterns::NamePatterns(std::vector<std::string> exact, const std::vector<std::string>& ignoringCase)
    : exact_(std::move(exact)) {
  for (const std::string& pattern : ignoringCase) keyed_.push_back(KeyOf(pattern));
}

bool NamePatterns::Match(std::string_view name) const {
  if (MatchesAny(exact_, std::string(name))) return true;
  return !keyed_.empty() && MatchesAny(keyed_, KeyOf(name));
}

}  // namespace zwirnel
