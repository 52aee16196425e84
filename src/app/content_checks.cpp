/*
 * Runs content comparisons on threads and brings their results back through the event loop. Start
 * launches Check, which puts its result in finished_ under the lock and queues DeliverFinished;
 * that takes the list and calls done_. The map of running checks has no lock, so it is touched
 * only on the object's own thread. ContentClassesText turns a result into the lines shown.
 */
#include "content_checks.h"

#include <new>
#include <utility>

#include "compare/content_classes.h"
#include "platform/threads/started_thread.h"

namespace zwirnel {

namespace {

// How many members a check looks at at once where the file system answers
// late, as many as the search lists directories at once.
constexpr size_t kLooksAtOnce = 8;

}  // namespace

bool ContentChecks::Start(int firstLine, const std::vector<std::string>& paths) {
  if (Running(firstLine)) return false;
  // Where no thread is to be had, the check runs here.
  std::optional<std::jthread> thread =
      StartedOrDoneHere([this, firstLine, paths](std::stop_token stop) { Check(firstLine, paths, std::move(stop)); });
  // The check may end before this line, but its delivery is queued and cannot run until the event
  // loop does, so the entry is there to be erased. A check run here on the caller's thread gets no
  // entry, yet delivers the same way.
  if (thread) running_.emplace(firstLine, std::move(*thread));
  return true;
}

void ContentChecks::Check(int firstLine, const std::vector<std::string>& paths, std::stop_token stop) {
  Finished finished{firstLine, {}, {}};
  try {
    BatchLooks looks(kLooksAtOnce);
    finished.classes = ContentClasses(
        paths, [&stop] { return stop.stop_requested(); }, &looks);
  } catch (const std::bad_alloc&) {
    // Caught before std::exception, its base class, which would otherwise take it. After either
    // failure the classes stay empty.
    finished.failure = "Nicht genug Speicher zum Vergleichen des Inhalts";
  } catch (const std::exception& error) {
    finished.failure = error.what();
  }
  if (stop.stop_requested()) return;
  {
    const std::lock_guard lock(finishedLock_);
    finished_.push_back(std::move(finished));
  }
  QMetaObject::invokeMethod(this, "DeliverFinished", Qt::QueuedConnection);
}

void ContentChecks::DeliverFinished() {
  std::vector<Finished> finished;
  {
    const std::lock_guard lock(finishedLock_);
    // Taken out under the lock so that done_ runs without it. One delivery may take several
    // results; the events queued for the others then find an empty list.
    finished.swap(finished_);
  }
  for (const Finished& check : finished) {
    // Erasing joins the thread, which has little left to do once its result is listed. It comes
    // before done_, so that done_ can start the same group again.
    running_.erase(check.firstLine);
    done_(check.firstLine, check.classes, check.failure);
  }
}

namespace {

std::string Numbers(const std::vector<size_t>& members) {
  std::string text;
  for (const size_t member : members) text += (text.empty() ? "" : ", ") + std::to_string(member);
  return text;
}

}  // namespace

// Classes 5, 7, 5 and none give "Gleicher Inhalt: 0, 2", "Eigener Inhalt: 1" and "Nicht lesbar:
// 3". Sets of equal members come in the order of their class numbers; an empty list gives an empty
// text.
std::string ContentClassesText(const ContentClassList& classes) {
  std::map<uint32_t, std::vector<size_t>> byClass;
  std::vector<size_t> unreadable;
  for (size_t member = 0; member < classes.size(); ++member) {
    if (classes[member]) {
      byClass[*classes[member]].push_back(member);
    } else {
      unreadable.push_back(member);
    }
  }
  std::string text;
  std::vector<size_t> alone;
  for (const auto& [number, members] : byClass) {
    if (members.size() == 1) {
      alone.push_back(members.front());
    } else {
      text += "Gleicher Inhalt: " + Numbers(members) + "\n";
    }
  }
  if (!alone.empty()) text += "Eigener Inhalt: " + Numbers(alone) + "\n";
  if (!unreadable.empty()) text += "Nicht lesbar: " + Numbers(unreadable) + "\n";
  if (!text.empty()) text.pop_back();
  return text;
}

}  // namespace zwirnel
