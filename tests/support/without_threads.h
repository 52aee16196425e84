#pragma once

#include <functional>

namespace zwirnel::testing {

// The exit status of a child process in which work() runs where the system
// gives no more threads: the child limits its address space to a little
// more than it uses and starts sleeping threads until no more will start.
// 77 when threads kept starting (the test should skip), else what work()
// returned.
int ExitStatusWithoutThreads(const std::function<int()>& work);

}  // namespace zwirnel::testing
