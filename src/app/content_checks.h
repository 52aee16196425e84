#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zwirnel {

using ContentClassList = std::vector<std::optional<uint32_t>>;

// Compares the content of report groups in the background, each on a
// thread of its own, so that the window stays usable while large files
// are read. A group is known by its first log line; a group being checked
// is not checked twice at once. When a check is done, done is called on
// the thread that made the checks, with what it found, or with why it could
// not compare (the system refused what it needs) and no classes. Where the
// system gives no thread, the check runs on the caller's thread.
//
// A finished check leaves what it found in a list of our own, under a
// mutex, and only asks the event loop by name to deliver that list: no
// data the check's thread wrote travels inside Qt's event, so the handover
// is ordered by the mutex alone, which ThreadSanitizer sees.
class ContentChecks : public QObject {
  Q_OBJECT

 public:
  using Done = std::function<void(int firstLine, const ContentClassList& classes, const std::string& failure)>;

  explicit ContentChecks(Done done) : done_(std::move(done)) {}
  // Stops the checks still running and waits for them to end; what they
  // would have said is dropped with the events still waiting.
  ~ContentChecks() override = default;

  bool Running(int firstLine) const { return running_.contains(firstLine); }
  // Starts checking the group's paths; false when it is being checked.
  bool Start(int firstLine, const std::vector<std::string>& paths);

 private:
  struct Finished {
    int firstLine;
    ContentClassList classes;
    std::string failure;
  };

  void Check(int firstLine, const std::vector<std::string>& paths, std::stop_token stop);
  Q_INVOKABLE void DeliverFinished();

  Done done_;
  std::mutex finishedLock_;
  std::vector<Finished> finished_;
  // Last, so that the threads end before what they use goes.
  std::map<int, std::jthread> running_;
};

// What a check found, as the window tells it: the members by their number
// in the group, "Gleicher Inhalt: 0, 2" for each set of equal ones, then
// "Eigener Inhalt: 1" and "Nicht lesbar: 3", a line each.
std::string ContentClassesText(const ContentClassList& classes);

}  // namespace zwirnel
