/*
 * Forks a child to use up its own room for threads, so the caller's process keeps its limits and
 * its threads.
 */
#include "support/without_threads.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <system_error>
#include <thread>
#include <vector>

#include "support/address_space.h"

namespace zwirnel::testing {

namespace {

constexpr int kThreadsKeptStarting = 77;
constexpr int kNoLimit = 3;

}  // namespace

int ExitStatusWithoutThreads(const std::function<int()>& work) {
  const pid_t child = fork();
  if (child == 0) {
    if (!LimitAddressSpace(size_t{12} << 20)) _exit(kNoLimit);
    std::vector<std::thread> sleepers;
    // Reserved up front: growing the vector once address space runs out could throw bad_alloc,
    // which the catch below does not take.
    sleepers.reserve(1000);
    try {
      while (sleepers.size() < 1000) sleepers.emplace_back([] { std::this_thread::sleep_for(std::chrono::hours(1)); });
      _exit(kThreadsKeptStarting);
    } catch (const std::system_error&) {
    }
    // _exit skips destructors; destroying the joinable sleepers would call std::terminate.
    _exit(work());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace zwirnel::testing
