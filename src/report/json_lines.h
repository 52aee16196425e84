#pragma once

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "compare/groups_compared.h"
#include "facts/batch_looks.h"
#include "platform/files/file_facts.h"

namespace zwirnel {

// A group's JSON line, or what making it raised (its comparison's failure).
struct JsonLine {
  std::string text;
  std::exception_ptr failure;
};

// The JSON lines of many groups, each as JsonGroupWriter writes it, made on
// several threads at once (makers), each in its group's place: paths and
// facts hold the groups' members one group after another, sizes how many
// each has, compared (when given) each group's content classes.
std::vector<JsonLine> JsonGroupLines(BatchLooks& makers, const std::vector<std::string>& paths,
                                     const std::vector<std::optional<FileFacts>>& facts,
                                     const std::vector<size_t>& sizes, const std::vector<GroupClasses>* compared);

}  // namespace zwirnel
