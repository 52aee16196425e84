// Loaded with LD_PRELOAD: listings read with getdents64 tell no entry's
// kind, as on the network, FUSE and older file systems that do not report
// entry types.
#include <dirent.h>
#include <dlfcn.h>
#include <sys/types.h>

extern "C" ssize_t getdents64(int fd, void* buffer, size_t size) {
  using Getdents = ssize_t (*)(int, void*, size_t);
  static const auto real = reinterpret_cast<Getdents>(dlsym(RTLD_NEXT, "getdents64"));
  const ssize_t got = real(fd, buffer, size);
  for (ssize_t at = 0; at < got;) {
    auto* entry = reinterpret_cast<dirent64*>(static_cast<char*>(buffer) + at);
    entry->d_type = DT_UNKNOWN;
    at += entry->d_reclen;
  }
  return got;
}
