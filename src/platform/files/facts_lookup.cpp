#include "facts_lookup.h"

namespace zwirnel {

std::vector<std::optional<FileFacts>> FactsLookup::Of(const std::vector<std::string>& paths) {
  std::vector<std::optional<FileFacts>> facts(paths.size());
  looks_.Run(paths.size(), [&](size_t path) { facts[path] = FactsOf(paths[path]); });
  return facts;
}

}  // namespace zwirnel
