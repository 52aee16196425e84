#include "facts_ahead.h"

namespace zwirnel {

bool FactsAhead::LookAhead(std::string path) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (stopping_ || waiting_.size() + found_.size() >= kMostAhead) stopping_ = true;
  if (stopping_ || (lookers_.empty() && !StartLooker())) {
    stopping_ = true;
    return false;
  }
  waiting_.push_back(std::move(path));
  named_.notify_one();
  return true;
}

// No thread, or no room to keep it: the files are looked up when asked.
bool FactsAhead::StartLooker() {
  try {
    lookers_.emplace_back([this] { LookAtNamed(); });
    return true;
  } catch (...) {
    return false;
  }
}

// Each file is looked at with the lock released, its folder held meanwhile.
void FactsAhead::LookAtNamed() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    named_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (stopping_) return;
    std::string path = std::move(waiting_.front());
    waiting_.pop_front();
    lock.unlock();
    const auto start = std::chrono::steady_clock::now();
    const std::optional<std::optional<FileFacts>> facts = LookedAt(path);
    const auto took = std::chrono::steady_clock::now() - start;
    lock.lock();
    if (facts) Found(std::move(path), *facts);
    Timed(took);
  }
}

// The facts of a file named, nothing where the look ran out of memory: the
// file is then looked up when it is asked for.
std::optional<std::optional<FileFacts>> FactsAhead::LookedAt(const std::string& path) {
  try {
    return FactsOf(folders_->PlaceOf(path).place);
  } catch (...) {
    return std::nullopt;
  }
}

void FactsAhead::Found(std::string path, const std::optional<FileFacts>& facts) {
  try {
    found_.emplace(std::move(path), facts);
  } catch (...) {  // no room to keep them: looked up again when asked
  }
}

// The first slow look has every thread start; quick looks alone, the
// looking ahead stop.
void FactsAhead::Timed(std::chrono::nanoseconds took) {
  if (stopping_) return;
  if (took >= slowLook_) {
    if (slowSeen_) return;
    slowSeen_ = true;
    while (lookers_.size() < threadsAhead_ && StartLooker()) {
    }
    return;
  }
  if (slowSeen_ || ++quickLooks_ < kQuickLooksToStop) return;
  stopping_ = true;
  waiting_.clear();
}

void FactsAhead::StopLookingAhead() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    waiting_.clear();
  }
  named_.notify_all();
  for (std::thread& looker : lookers_) {
    if (looker.joinable()) looker.join();
  }
  folders_.reset();
}

std::vector<std::optional<FileFacts>> FactsAhead::Of(const std::vector<std::string>& paths,
                                                     const std::function<bool()>& stop) {
  StopLookingAhead();
  if (slowSeen_) asked_.ExpectSlowLooks();
  std::vector<std::optional<FileFacts>> facts(paths.size());
  std::vector<std::string> notFound;
  std::vector<size_t> placeOf;
  for (size_t path = 0; path < paths.size(); ++path) {
    const auto found = found_.find(paths[path]);
    if (found == found_.end()) {
      notFound.push_back(paths[path]);
      placeOf.push_back(path);
      continue;
    }
    facts[path] = found->second;
    found_.erase(found);
  }
  const std::vector<std::optional<FileFacts>> looked = asked_.Of(notFound, stop);
  for (size_t path = 0; path < notFound.size(); ++path) facts[placeOf[path]] = looked[path];
  return facts;
}

}  // namespace zwirnel
