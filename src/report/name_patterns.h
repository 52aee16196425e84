#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zwirnel {

// The shell patterns of --exclude, which compare a name's letters as they
// are, and of --iexclude, which compare them as the search compares names:
// letter case of A to Z and the umlauts ignored, a composed and a
// decomposed spelling alike.
class NamePatterns {
 public:
  NamePatterns(std::vector<std::string> exact, const std::vector<std::string>& ignoringCase);

  bool Empty() const { return exact_.empty() && keyed_.empty(); }
  // True when name matches one of the patterns.
  bool Match(std::string_view name) const;

 private:
  std::vector<std::string> exact_;
  std::vector<std::string> keyed_;  // the --iexclude patterns, each as its matching key
};

}  // namespace zwirnel
