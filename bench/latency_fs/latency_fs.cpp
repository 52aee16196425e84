// A file system for measuring walks as a far-away file server makes them:
// it mirrors a folder, read only, and waits a fixed time on every directory
// open, directory read and look-up or stat, while it serves many requests
// at once. The kernel caches nothing of it, so every walk pays the same.
//
//   latency_fs [--stats=FILE] [--coarse-times=SECONDS] SOURCE DELAY_MS MOUNTPOINT [FUSE OPTION]...
//
// It goes to the background once mounted; unmount it with "fusermount3 -u
// MOUNTPOINT". With --stats, it writes on unmounting how many delayed
// requests it served and the most it served at once, as "requests N\n
// most-at-once M\n". With --coarse-times, every time it gives is cut down to
// a whole multiple of SECONDS, as a file system with a coarse clock gives
// them (FAT's ticks are two seconds).
#define FUSE_USE_VERSION 31

#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

std::string source;
std::chrono::milliseconds delay{0};
std::string statsFile;
time_t coarseSeconds = 0;
std::atomic<long> requests{0};
std::atomic<long> atOnce{0};
std::atomic<long> mostAtOnce{0};

std::string Mirrored(const char* path) { return source + path; }

// Waits as the far server would, counting how many wait at once.
void Delay() {
  ++requests;
  const long now = ++atOnce;
  long most = mostAtOnce.load();
  while (now > most && !mostAtOnce.compare_exchange_weak(most, now)) {
  }
  std::this_thread::sleep_for(delay);
  --atOnce;
}

void* Init(fuse_conn_info*, fuse_config* config) {
  config->use_ino = 1;
  config->entry_timeout = 0;
  config->attr_timeout = 0;
  config->negative_timeout = 0;
  return nullptr;
}

// The figures appear whole or not at all: a reader waits for the file.
void Destroy(void*) {
  if (statsFile.empty()) return;
  const std::string written = statsFile + ".part";
  FILE* out = std::fopen(written.c_str(), "w");
  if (out == nullptr) return;
  std::fprintf(out, "requests %ld\nmost-at-once %ld\n", requests.load(), mostAtOnce.load());
  if (std::fclose(out) == 0) std::rename(written.c_str(), statsFile.c_str());
}

void CutToTick(timespec& time) {
  time.tv_sec -= time.tv_sec % coarseSeconds;
  time.tv_nsec = 0;
}

int GetAttr(const char* path, struct stat* info, fuse_file_info*) {
  Delay();
  if (lstat(Mirrored(path).c_str(), info) != 0) return -errno;
  if (coarseSeconds > 0) {
    CutToTick(info->st_atim);
    CutToTick(info->st_mtim);
    CutToTick(info->st_ctim);
  }
  return 0;
}

int ReadLink(const char* path, char* buffer, size_t size) {
  const ssize_t got = readlink(Mirrored(path).c_str(), buffer, size - 1);
  if (got < 0) return -errno;
  buffer[got] = '\0';
  return 0;
}

int OpenDir(const char* path, fuse_file_info* file) {
  Delay();
  const int fd = open(Mirrored(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -errno;
  file->fh = static_cast<uint64_t>(fd);
  return 0;
}

// Lists the whole directory in one answer; each entry carries its kind.
int ReadDir(const char*, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info* file, fuse_readdir_flags) {
  Delay();
  const int fd = dup(static_cast<int>(file->fh));
  DIR* directory = fd < 0 ? nullptr : fdopendir(fd);
  if (directory == nullptr) {
    const int error = errno;
    if (fd >= 0) close(fd);
    return -error;
  }
  rewinddir(directory);
  while (const dirent* entry = readdir(directory)) {
    struct stat info {};
    info.st_ino = entry->d_ino;
    info.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
    if (fill(buffer, entry->d_name, &info, 0, static_cast<fuse_fill_dir_flags>(0)) != 0) break;
  }
  closedir(directory);
  return 0;
}

int ReleaseDir(const char*, fuse_file_info* file) {
  close(static_cast<int>(file->fh));
  return 0;
}

int Open(const char* path, fuse_file_info* file) {
  if ((file->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
  const int fd = open(Mirrored(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -errno;
  file->fh = static_cast<uint64_t>(fd);
  return 0;
}

int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* file) {
  const ssize_t got = pread(static_cast<int>(file->fh), buffer, size, offset);
  return got < 0 ? -errno : static_cast<int>(got);
}

int Release(const char*, fuse_file_info* file) {
  close(static_cast<int>(file->fh));
  return 0;
}

fuse_operations Operations() {
  fuse_operations operations{};
  operations.getattr = GetAttr;
  operations.readlink = ReadLink;
  operations.open = Open;
  operations.read = Read;
  operations.release = Release;
  operations.opendir = OpenDir;
  operations.readdir = ReadDir;
  operations.releasedir = ReleaseDir;
  operations.init = Init;
  operations.destroy = Destroy;
  return operations;
}

int Usage() {
  std::fprintf(
      stderr,
      "usage: latency_fs [--stats=FILE] [--coarse-times=SECONDS] SOURCE DELAY_MS MOUNTPOINT [FUSE OPTION]...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int next = 1;
  if (next < argc && std::string_view(argv[next]).starts_with("--stats=")) {
    statsFile = argv[next++] + std::strlen("--stats=");
  }
  if (next < argc && std::string_view(argv[next]).starts_with("--coarse-times=")) {
    coarseSeconds = std::atol(argv[next++] + std::strlen("--coarse-times="));
  }
  if (argc - next < 3) return Usage();
  char* resolved = realpath(argv[next], nullptr);
  if (resolved == nullptr) return Usage();
  source = resolved;
  std::free(resolved);
  if (!statsFile.empty()) statsFile = std::filesystem::absolute(statsFile);  // it runs on in /
  delay = std::chrono::milliseconds(std::atol(argv[next + 1]));
  std::vector<char*> fuseArguments{argv[0], argv[next + 2], const_cast<char*>("-o"),
                                   const_cast<char*>("ro,default_permissions,max_threads=64")};
  fuseArguments.insert(fuseArguments.end(), argv + next + 3, argv + argc);
  const fuse_operations operations = Operations();
  return fuse_main(static_cast<int>(fuseArguments.size()), fuseArguments.data(), &operations, nullptr);
}
