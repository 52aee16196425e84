#include "facts_lookup.h"

#include <system_error>

namespace zwirnel {

FactsLookup::FactsLookup(size_t threads, std::chrono::nanoseconds slowLook) : threads_(threads), slowLook_(slowLook) {}

FactsLookup::~FactsLookup() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

// The first look tells whether the others are worth sharing out: one that
// takes long went further than memory.
std::vector<std::optional<FileFacts>> FactsLookup::Of(const std::vector<std::string>& paths) {
  std::vector<std::optional<FileFacts>> facts(paths.size());
  if (paths.empty()) return facts;
  const auto started = std::chrono::steady_clock::now();
  facts[0] = FactsOf(paths[0]);
  if (paths.size() == 1 || std::chrono::steady_clock::now() - started < slowLook_ || !StartHelpers()) {
    for (size_t path = 1; path < paths.size(); ++path) facts[path] = FactsOf(paths[path]);
    return facts;
  }
  std::unique_lock lock(mutex_);
  paths_ = &paths;
  facts_ = &facts;
  next_ = finished_ = 1;
  work_.notify_all();
  while (LookUpNext(lock)) {
  }
  done_.wait(lock, [&] { return finished_ == paths.size(); });
  paths_ = nullptr;
  facts_ = nullptr;
  return facts;
}

bool FactsLookup::StartHelpers() {
  if (!helpersStarted_) {
    helpersStarted_ = true;
    try {
      while (helpers_.size() + 1 < threads_) helpers_.emplace_back([this] { Help(); });
    } catch (const std::system_error&) {  // fewer helpers, or none
    }
  }
  return !helpers_.empty();
}

void FactsLookup::Help() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return stopping_ || (paths_ != nullptr && next_ < paths_->size()); });
    if (stopping_) return;
    LookUpNext(lock);
  }
}

bool FactsLookup::LookUpNext(std::unique_lock<std::mutex>& lock) {
  if (paths_ == nullptr || next_ >= paths_->size()) return false;
  const size_t path = next_++;
  const std::string& name = (*paths_)[path];
  std::optional<FileFacts>& facts = (*facts_)[path];
  lock.unlock();
  facts = FactsOf(name);
  lock.lock();
  if (++finished_ == paths_->size()) done_.notify_all();
  return true;
}

}  // namespace zwirnel
