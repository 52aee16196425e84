#pragma once

#include <string>

#include "support/temp_dir.h"

namespace zwirnel::testing {

// A folder mirrored through the benchmark's latency file system (FUSE),
// which waits a fixed time on every directory request and serves many at
// once, as a far-away file server does. Unmounted when the object goes.
class LatencyMount {
 public:
  // Mounts source at mountPoint (which it creates) with the file system
  // program, waiting delayMilliseconds on each directory request; with
  // coarseSeconds, every time it gives is cut down to a multiple of them.
  LatencyMount(const std::string& program, const std::string& source, const std::string& mountPoint,
               int delayMilliseconds, int coarseSeconds = 0);
  LatencyMount(const LatencyMount&) = delete;
  LatencyMount& operator=(const LatencyMount&) = delete;
  ~LatencyMount();

  // False when no FUSE file system can be mounted here; Why() says why.
  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }

  // Unmounts, and then the most directory requests the file system served
  // at once; -1 when it said nothing.
  long MostAtOnce() { return Served("most-at-once"); }
  // Unmounts, and then how many requests the file system served in all; -1
  // when it said nothing.
  long Requests() { return Served("requests"); }

 private:
  void Unmount();
  // The figure the file system gave for what when it was unmounted.
  long Served(const std::string& what);

  std::string mountPoint_;
  // The file system writes its figures once it is unmounted, after the
  // unmount returned: into a folder of its own, never into a tree that a
  // test searches next.
  TempDir statsFolder_;
  std::string statsFile_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace zwirnel::testing
