/*
 * Makes the groups' JSON lines in parallel, each task writing only to its own group's slot in a
 * vector sized beforehand, so the results need no lock.
 */
#include "json_lines.h"

#include <numeric>
#include <span>

#include "json_group.h"

namespace zwirnel {

// Each thread keeps its writer's scratch from line to line.
std::vector<JsonLine> JsonGroupLines(BatchLooks& makers, const std::vector<std::string>& paths,
                                     const std::vector<std::optional<FileFacts>>& facts,
                                     const std::vector<size_t>& sizes, const std::vector<GroupClasses>* compared) {
  std::vector<size_t> firsts(sizes.size());
  // Where each group's members start: sizes 2, 3, 1 give 0, 2, 5.
  std::exclusive_scan(sizes.begin(), sizes.end(), firsts.begin(), size_t{0});
  std::vector<JsonLine> lines(sizes.size());
  makers.Run(sizes.size(), [&](size_t group) {
    thread_local JsonGroupWriter writer;
    const auto first = static_cast<std::ptrdiff_t>(firsts[group]);
    // A failure stays with its group, and the other lines are still made; Classes() is called
    // inside the try for that reason.
    try {
      writer.Append({paths.begin() + first, sizes[group]}, {facts.begin() + first, sizes[group]},
                    compared != nullptr ? &(*compared)[group].Classes() : nullptr, lines[group].text);
    } catch (...) {
      lines[group].failure = std::current_exception();
    }
  });
  return lines;
}

}  // namespace zwirnel
