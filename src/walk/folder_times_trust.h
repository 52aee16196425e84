#pragma once

namespace zwirnel {

// Whether the folders of a file system of type (statfs' f_type) can vouch
// for their listings by their times: the kernel itself sets a folder's
// change time at each change of its entries, by this machine's clock, and
// no program can set it back. Elsewhere a listing kept could be stale with
// the very times it had: a FUSE program or a file server gives the times it
// likes (exFAT's driver gives the modification time as the change time,
// which rsync -t sets back), FAT, exFAT and NTFS store no change time, a
// read-only image carries the times it was built with into every copy, and
// overlayfs does not see a change made in a lower layer.
bool FolderTimesVouchForListings(long fileSystemType);

}  // namespace zwirnel
