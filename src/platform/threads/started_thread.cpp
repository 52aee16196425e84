#include "started_thread.h"

#include <memory>
#include <system_error>
#include <utility>

namespace zwirnel {

std::optional<std::jthread> StartedThread(std::function<void(std::stop_token)> work) {
  try {
    return std::jthread(std::move(work));
  } catch (const std::system_error&) {
    return std::nullopt;
  }
}

// The work is shared with the thread, so that it is still here to be done
// when the thread cannot start.
std::optional<std::jthread> StartedOrDoneHere(std::function<void(std::stop_token)> work) {
  const auto shared = std::make_shared<std::function<void(std::stop_token)>>(std::move(work));
  std::optional<std::jthread> started = StartedThread([shared](std::stop_token stop) { (*shared)(std::move(stop)); });
  if (!started) (*shared)(std::stop_token());
  return started;
}

}  // namespace zwirnel
