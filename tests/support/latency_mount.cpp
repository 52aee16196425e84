/*
 * Mounts a slowed mirror of a folder by running a FUSE program, and reads that program's figures
 * from a stats file. The figures are written only after the unmount, so asking for one ends the
 * mount; later questions read the same file again.
 */
#include "support/latency_mount.h"

#include <sys/vfs.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/unprivileged.h"

namespace zwirnel::testing {

namespace {

constexpr long kFuseSuperMagic = 0x65735546;

bool IsFuseMount(const std::string& path) {
  struct statfs info {};
  return statfs(path.c_str(), &info) == 0 && info.f_type == kFuseSuperMagic;
}

}  // namespace

LatencyMount::LatencyMount(const std::string& program, const std::string& source, const std::string& mountPoint,
                           int delayMilliseconds, int coarseSeconds)
    : mountPoint_(mountPoint), statsFile_(statsFolder_ / "stats") {
  std::filesystem::create_directories(mountPoint);
  const CommandResult started =
      RunCommand({program, "--stats=" + statsFile_, "--coarse-times=" + std::to_string(coarseSeconds), source,
                  std::to_string(delayMilliseconds), mountPoint});
  // A zero exit code alone is not enough: the mount point must also report the FUSE magic number.
  mounted_ = started.exitCode == 0 && IsFuseMount(mountPoint);
  if (!mounted_) why_ = "cannot mount a FUSE file system here: " + started.err;
}

LatencyMount::~LatencyMount() { Unmount(); }

long LatencyMount::Served(const std::string& what) {
  Unmount();
  // Waits up to 500 times 10 ms, about 5 seconds, for the stats file to appear.
  for (int tries = 0; tries < 500 && !std::filesystem::exists(statsFile_); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::ifstream stats(statsFile_);
  std::string word;
  long value = -1;
  // The file is read as pairs of a word and a number; a missing file or word ends in -1.
  while (stats >> word >> value) {
    if (word == what) return value;
  }
  return -1;
}

void LatencyMount::Unmount() {
  // Makes repeated calls harmless, as when the destructor runs after Served has already unmounted.
  if (!mounted_) return;
  RunCommand({"fusermount3", "-u", mountPoint_});
  mounted_ = false;
}

}  // namespace zwirnel::testing
