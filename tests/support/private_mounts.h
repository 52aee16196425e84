#pragma once

#include <functional>
#include <string>

namespace zwirnel::testing {

// How a case run in a process of its own ended, and what it said.
struct CaseOutcome {
  enum class Kind { kPassed, kFailed, kSkipped };
  Kind kind = Kind::kPassed;
  std::string message;
};

// Runs body in a child process with a mount namespace of its own, whose
// mounts nothing outside sees, and hands back what it returned. Whatever
// the body leaves mounted goes with the namespace, and so do the processes
// it left behind (a FUSE file system's), which are ended once it returns or
// dies: a failed case leaves no mount. A skip when no private namespace can
// be made here.
CaseOutcome RunWithPrivateMounts(const std::function<CaseOutcome()>& body);

}  // namespace zwirnel::testing
