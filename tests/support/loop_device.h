#pragma once

#include <string>

namespace zwirnel::testing {

// A free loop device that serves an image file as a block device, taken
// for this object alone. The kernel lets it go once it is closed and no
// mount holds it, also when the process dies.
class LoopDevice {
 public:
  // Serves image, read only when readOnly; Why() says why not when no loop
  // device can be had here.
  LoopDevice(const std::string& image, bool readOnly);
  LoopDevice(const LoopDevice&) = delete;
  LoopDevice& operator=(const LoopDevice&) = delete;
  ~LoopDevice();

  bool Attached() const { return fd_ >= 0; }
  const std::string& Why() const { return why_; }
  // The device's path, /dev/loopN.
  const std::string& Path() const { return path_; }

  // Serves another image from the same device, so that a file system
  // mounted from it gets the same device number again; its file system must
  // be unmounted first. False, with Why() set, when another took the device
  // meanwhile.
  bool Serve(const std::string& image);

 private:
  // Opens path_ and serves image from it.
  bool Configure(const std::string& image);
  void Detach();

  bool readOnly_;
  int fd_ = -1;
  std::string path_;
  std::string why_;
};

}  // namespace zwirnel::testing
