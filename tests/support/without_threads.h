#pragma once

#include <cstddef>
#include <functional>

namespace zwirnel::testing {

// The exit status of a child process in which work() runs where the system
// gives no more threads: the child limits its address space to a little
// more than it uses and starts sleeping threads until no more will start.
// 77 when threads kept starting (the test should skip), else what work()
// returned.
int ExitStatusWithoutThreads(const std::function<int()>& work);

// Limits the address space of this process to what it uses and room bytes
// more; false when it cannot.
bool LimitAddressSpace(size_t room);

}  // namespace zwirnel::testing
