#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <map>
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
// the receiver's thread.
class ContentChecks {
 public:
  using Done = std::function<void(int firstLine, const ContentClassList& classes)>;

  ContentChecks(QObject* receiver, Done done) : receiver_(receiver), done_(std::move(done)) {}
  ContentChecks(const ContentChecks&) = delete;
  ContentChecks& operator=(const ContentChecks&) = delete;
  // Stops the checks still running and waits for them to end.
  ~ContentChecks() = default;

  bool Running(int firstLine) const { return running_.contains(firstLine); }
  // Starts checking the group's paths; false when it is being checked.
  bool Start(int firstLine, std::vector<std::string> paths);

 private:
  QObject* receiver_;
  Done done_;
  std::map<int, std::jthread> running_;
};

// What a check found, as the window tells it: the members by their number
// in the group, "Gleicher Inhalt: 0, 2" for each set of equal ones, then
// "Eigener Inhalt: 1" and "Nicht lesbar: 3", a line each.
std::string ContentClassesText(const ContentClassList& classes);

}  // namespace zwirnel
