#include "folder_times_trust.h"

#include <linux/magic.h>

#include <algorithm>
#include <iterator>

namespace zwirnel {

namespace {

// ext2, ext3 and ext4 share one magic number.
// Why this value: docs/decisions.md, "File systems whose folders' times are trusted".
constexpr long kVouching[] = {EXT4_SUPER_MAGIC, XFS_SUPER_MAGIC, BTRFS_SUPER_MAGIC, F2FS_SUPER_MAGIC, TMPFS_MAGIC};

}  // namespace

bool FolderTimesVouchForListings(long fileSystemType) {
  return std::find(std::begin(kVouching), std::end(kVouching), fileSystemType) != std::end(kVouching);
}

}  // namespace zwirnel
