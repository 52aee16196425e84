#pragma once

#include <string>
#include <vector>

namespace zwirnel::testing {

// The user id that unprivileged cases run as.
inline constexpr int kNobody = 65534;

// What a command printed and how it ended.
struct CommandResult {
  int exitCode = -1;
  std::string out;
  std::string err;
  long maxResidentKiB = 0;  // the peak resident memory of the program
};

// Runs a program with arguments, without a shell, and collects its output.
// When asUnprivileged is set and this process runs as root, the program runs
// as user and group 65534 without supplementary groups, so that the kernel
// really refuses what that user may not do.
CommandResult RunCommand(const std::vector<std::string>& argv, bool asUnprivileged = false);

// Everything that comes from fd until its writers close it; fd stays open.
std::string ReadToTheEnd(int fd);

// True when this process runs as root.
bool RunningAsRoot();

// Copies program into directory and returns the copy's path, so that an
// unprivileged user can run it wherever the build tree lies.
std::string CopyProgramInto(const std::string& directory, const std::string& program);

}  // namespace zwirnel::testing
