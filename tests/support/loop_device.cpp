/*
 * Attaches an image file to a free loop device and can later swap the image while keeping the
 * device path. The constructor picks the device, Serve detaches and configures the same path
 * again, and both retry while Configure leaves EBUSY in errno. An fd_ of -1 means nothing is
 * attached.
 */
#include "support/loop_device.h"

#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>

namespace zwirnel::testing {

namespace {

std::string Failed(const std::string& what) { return what + ": " + std::system_category().message(errno); }

}  // namespace

LoopDevice::LoopDevice(const std::string& image, bool readOnly) : readOnly_(readOnly) {
  const int control = open("/dev/loop-control", O_RDWR | O_CLOEXEC);
  if (control < 0) {
    why_ = Failed("no loop devices here (/dev/loop-control)");
    return;
  }
  // Another process may take the free device first: then ask again.
  for (int tries = 0; tries < 20 && fd_ < 0; ++tries) {
    // This only names a free device and does not reserve it, so Configure may still find it busy.
    const int number = ioctl(control, LOOP_CTL_GET_FREE);
    if (number < 0) {
      why_ = Failed("no free loop device");
      break;
    }
    path_ = "/dev/loop" + std::to_string(number);
    // Only EBUSY leads to another try, with a newly asked number; any other error would come back,
    // so it ends the loop with why_ set.
    if (!Configure(image) && errno != EBUSY) break;
  }
  close(control);
}

LoopDevice::~LoopDevice() { Detach(); }

bool LoopDevice::Serve(const std::string& image) {
  Detach();
  // The kernel lets the device go as its last opener closes it; a moment
  // may pass before it can be configured again.
  for (int tries = 0; tries < 50; ++tries) {
    // Up to 50 tries 20 ms apart give the device about a second to become free.
    if (Configure(image)) return true;
    if (errno != EBUSY) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  why_ = "another process took " + path_ + " meanwhile";
  return false;
}

bool LoopDevice::Configure(const std::string& image) {
  const int backing = open(image.c_str(), (readOnly_ ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  if (backing < 0) {
    why_ = Failed("cannot open " + image);
    return false;
  }
  fd_ = open(path_.c_str(), (readOnly_ ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  loop_config config{};
  config.fd = static_cast<__u32>(backing);
  // Autoclear makes the kernel detach the image at the last close, even if Detach never runs.
  config.info.lo_flags = LO_FLAGS_AUTOCLEAR | (readOnly_ ? LO_FLAGS_READ_ONLY : 0);
  if (fd_ < 0 || ioctl(fd_, LOOP_CONFIGURE, &config) != 0) {
    why_ = Failed("cannot serve " + image + " from " + path_);
    // Kept across the closes, which may change errno, because both callers decide by it whether to
    // retry.
    const int error = errno;
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    close(backing);
    errno = error;
    return false;
  }
  // The kernel holds its own reference to the image once configured, so this descriptor is no
  // longer needed.
  close(backing);
  return true;
}

void LoopDevice::Detach() {
  if (fd_ < 0) return;
  ioctl(fd_, LOOP_CLR_FD);
  close(fd_);
  fd_ = -1;
}

}  // namespace zwirnel::testing
