#pragma once

#include <string>

namespace zwirnel {

// The shells' completions of zwirnel-report, made from its table of
// options: every option, a file for --sources and --sources0, a count for
// --readers, nothing for a pattern, and directories for the arguments.
std::string BashCompletion();
std::string ZshCompletion();
std::string FishCompletion();

}  // namespace zwirnel
