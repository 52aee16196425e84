/*
 * Mounts a file system either by the system call or by running a command, and records success in
 * mounted_, which decides whether Unmount has anything to do.
 */
#include "support/mounted.h"

#include <sys/mount.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "support/unprivileged.h"

namespace zwirnel::testing {

Mounted::Mounted(const std::string& source, std::string target, const std::string& type, unsigned long flags,
                 const std::string& data)
    : target_(std::move(target)) {
  // An empty type or data is passed as null, as for a bind mount, which needs neither.
  mounted_ = mount(source.c_str(), target_.c_str(), type.empty() ? nullptr : type.c_str(), flags,
                   data.empty() ? nullptr : data.c_str()) == 0;
  if (!mounted_)
    why_ = "cannot mount " + type + " " + source + " at " + target_ + ": " + std::system_category().message(errno);
}

Mounted::Mounted(const std::vector<std::string>& command, std::string target) : target_(std::move(target)) {
  const CommandResult result = RunCommand(command);
  mounted_ = result.exitCode == 0;
  if (!mounted_) why_ = command.front() + " failed: " + result.err;
}

void Mounted::Unmount() {
  if (!mounted_) return;
  // A plain unmount fails while something still uses the mount; MNT_DETACH then takes it out of
  // the tree at once and the kernel finishes when the last user is gone.
  if (umount2(target_.c_str(), 0) != 0) umount2(target_.c_str(), MNT_DETACH);
  mounted_ = false;
}

}  // namespace zwirnel::testing
