#pragma once

#include <string>
#include <vector>

namespace zwirnel::testing {

// A file system mounted at a folder, unmounted when the object goes.
class Mounted {
 public:
  // Mounts with mount(2).
  Mounted(const std::string& source, std::string target, const std::string& type, unsigned long flags = 0,
          const std::string& data = {});
  // Mounts by running command (a FUSE file system's mount program), which
  // must have mounted at target once it ends.
  Mounted(const std::vector<std::string>& command, std::string target);
  Mounted(const Mounted&) = delete;
  Mounted& operator=(const Mounted&) = delete;
  ~Mounted() { Unmount(); }

  // False when it could not mount; Why() says why.
  bool Done() const { return mounted_; }
  const std::string& Why() const { return why_; }
  const std::string& Target() const { return target_; }

  // Unmounts now, detaching what cannot be unmounted at once.
  void Unmount();

 private:
  std::string target_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace zwirnel::testing
