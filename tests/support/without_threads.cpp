#include "support/without_threads.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <system_error>
#include <thread>
#include <vector>

namespace zwirnel::testing {

namespace {

constexpr int kThreadsKeptStarting = 77;
constexpr int kNoLimit = 3;

}  // namespace

bool LimitAddressSpace(size_t room) {
  long pages = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return false;
  const bool read = std::fscanf(statm, "%ld", &pages) == 1;
  std::fclose(statm);
  if (!read) return false;
  const rlim_t most =
      static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + static_cast<rlim_t>(room);
  const rlimit limit{most, most};
  return setrlimit(RLIMIT_AS, &limit) == 0;
}

int ExitStatusWithoutThreads(const std::function<int()>& work) {
  const pid_t child = fork();
  if (child == 0) {
    if (!LimitAddressSpace(size_t{12} << 20)) _exit(kNoLimit);
    std::vector<std::thread> sleepers;
    sleepers.reserve(1000);
    try {
      while (sleepers.size() < 1000) sleepers.emplace_back([] { std::this_thread::sleep_for(std::chrono::hours(1)); });
      _exit(kThreadsKeptStarting);
    } catch (const std::system_error&) {
    }
    _exit(work());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace zwirnel::testing
