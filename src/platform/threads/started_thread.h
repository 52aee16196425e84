#pragma once

#include <functional>
#include <optional>
#include <stop_token>
#include <thread>

namespace zwirnel {

// The one way the program starts a thread of its own for work: the thread,
// asked to stop and joined when it goes; or none where the system gives no
// more threads (std::thread raises std::system_error then), so that the
// caller goes on without it.
std::optional<std::jthread> StartedThread(std::function<void(std::stop_token)> work);

// The same, but where the system gives no thread the work is done here, on
// the caller's thread, before this returns, with a token that never asks
// it to stop.
std::optional<std::jthread> StartedOrDoneHere(std::function<void(std::stop_token)> work);

}  // namespace zwirnel
