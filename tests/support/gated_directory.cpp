// Loaded with LD_PRELOAD: reading the directory that ZWIRNEL_GATED_DIRECTORY
// names waits while the file that ZWIRNEL_GATE names exists (two minutes at
// most), as a directory on a network file system that answers late.
#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

bool IsGatedDirectory(int fd) {
  const char* gated = std::getenv("ZWIRNEL_GATED_DIRECTORY");
  struct stat gatedInfo {};
  struct stat info {};
  return gated != nullptr && stat(gated, &gatedInfo) == 0 && fstat(fd, &info) == 0 && info.st_dev == gatedInfo.st_dev &&
         info.st_ino == gatedInfo.st_ino;
}

void WaitAtTheGate() {
  const char* gate = std::getenv("ZWIRNEL_GATE");
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (gate != nullptr && access(gate, F_OK) == 0 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

extern "C" ssize_t getdents64(int fd, void* buffer, size_t size) {
  using Getdents = ssize_t (*)(int, void*, size_t);
  static const auto real = reinterpret_cast<Getdents>(dlsym(RTLD_NEXT, "getdents64"));
  if (IsGatedDirectory(fd)) WaitAtTheGate();
  return real(fd, buffer, size);
}
