#include "support/private_mounts.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "support/unprivileged.h"

namespace zwirnel::testing {

namespace {

void Send(int fd, const CaseOutcome& outcome) {
  const std::string text = std::to_string(static_cast<int>(outcome.kind)) + outcome.message;
  for (size_t sent = 0; sent < text.size();) {
    const ssize_t wrote = write(fd, text.data() + sent, text.size() - sent);
    if (wrote <= 0) return;
    sent += static_cast<size_t>(wrote);
  }
}

CaseOutcome Received(const std::string& text) {
  if (text.empty()) return {CaseOutcome::Kind::kFailed, "the case's process said nothing"};
  return {static_cast<CaseOutcome::Kind>(text[0] - '0'), text.substr(1)};
}

std::vector<pid_t> ChildrenOfThisProcess() {
  std::ifstream list("/proc/self/task/" + std::to_string(getpid()) + "/children");
  std::vector<pid_t> children;
  pid_t child = 0;
  while (list >> child) children.push_back(child);
  return children;
}

// The processes the body left, a FUSE file system's that went to the
// background among them, were handed to this one as their subreaper; they
// keep the namespace and its mounts alive until they end.
void EndWhatTheBodyLeft() {
  for (pid_t child : ChildrenOfThisProcess()) kill(child, SIGKILL);
  while (waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
  }
}

std::string HowItEnded(int status) {
  if (WIFSIGNALED(status)) return "the case's process was killed by signal " + std::to_string(WTERMSIG(status));
  return "the case's process ended with status " + std::to_string(WEXITSTATUS(status));
}

// What body returned, or the exception it threw, which must not reach the
// test's own handlers in this copy of the test process.
CaseOutcome Outcome(const std::function<CaseOutcome()>& body) {
  try {
    return body();
  } catch (const std::exception& error) {
    return {CaseOutcome::Kind::kFailed, std::string("the case threw: ") + error.what()};
  }
}

[[noreturn]] void Supervise(int out, const std::function<CaseOutcome()>& body) {
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    Send(out, {CaseOutcome::Kind::kSkipped,
               std::string("no private mount namespace here: ") + std::system_category().message(errno)});
    _exit(0);
  }
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  const pid_t worker = fork();
  if (worker == 0) {
    Send(out, Outcome(body));
    _exit(0);
  }
  int status = 0;
  while (waitpid(worker, &status, 0) < 0 && errno == EINTR) {
  }
  EndWhatTheBodyLeft();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Send(out, {CaseOutcome::Kind::kFailed, HowItEnded(status)});
  _exit(0);
}

}  // namespace

CaseOutcome RunWithPrivateMounts(const std::function<CaseOutcome()>& body) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return {CaseOutcome::Kind::kFailed, "no pipe"};
  const pid_t supervisor = fork();
  if (supervisor < 0) return {CaseOutcome::Kind::kFailed, "cannot fork"};
  if (supervisor == 0) {
    close(ends[0]);
    Supervise(ends[1], body);
  }
  close(ends[1]);
  const std::string text = ReadToTheEnd(ends[0]);
  close(ends[0]);
  waitpid(supervisor, nullptr, 0);
  return Received(text);
}

}  // namespace zwirnel::testing
