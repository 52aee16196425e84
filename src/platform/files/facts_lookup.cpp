/*
 * Looks up many files in one pass, each look writing the slot of its own path, so concurrent looks
 * need no lock.
 */
#include "facts_lookup.h"

#include "held_folders.h"

namespace zwirnel {

std::vector<std::optional<FileFacts>> FactsLookup::Of(const std::vector<std::string>& paths) {
  std::vector<std::optional<FileFacts>> facts(paths.size());
  HeldFolders::LookAtEach(paths, looks_, [&](size_t path, const FilePlace& place) { facts[path] = FactsOf(place); });
  return facts;
}

}  // namespace zwirnel
