/*
 * Fills a table of nodes keyed by device and inode, then replaces, erases, looks up and clears,
 * once for each of three inode spacings. A node's value is its identity's index, so a lookup is
 * checked by the index alone. The steps build on each other: the replacement and the erasure
 * decide what the later lookups expect.
 */
#include "walk/identity_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zwirnel {
namespace {

struct Node {
  DirectoryIdentity identity;
  int value = 0;
  Node* next = nullptr;
};

std::unique_ptr<Node> NodeOf(DirectoryIdentity identity, int value) {
  return std::make_unique<Node>(Node{identity, value});
}

// Folders' inode numbers run one after another, or lie a block group
// apart, as a file system spreads its folders; they may repeat on another
// device.
std::vector<DirectoryIdentity> IdentitiesSpacedBy(ino_t stride, size_t count) {
  std::vector<DirectoryIdentity> identities;
  for (size_t index = 0; index < count; ++index) {
    // Neighbours share an inode on two devices: with stride 8192, indexes 0 to 3 give 2049/11,
    // 2050/11, 2049/8203, 2050/8203.
    identities.push_back({static_cast<dev_t>(2049 + index % 2), static_cast<ino_t>(11 + index / 2 * stride)});
  }
  return identities;
}

TEST(IdentityTable, FindsReplacesAndLetsGoOfWhatItHolds) {
  for (const ino_t stride : {ino_t{1}, ino_t{8192}, ino_t{1} << 32}) {
    SCOPED_TRACE(stride);
    const std::vector<DirectoryIdentity> identities = IdentitiesSpacedBy(stride, 3000);
    IdentityTable<Node> table;
    for (size_t index = 0; index < identities.size(); ++index) {
      EXPECT_EQ(table.Insert(NodeOf(identities[index], static_cast<int>(index))), nullptr);
    }
    const std::unique_ptr<Node> replaced = table.Insert(NodeOf(identities[7], -7));
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->value, 7);
    EXPECT_EQ(table.Size(), identities.size());
    // The replacement stays, since -7 % 3 is -1, not 0.
    table.EraseIf([](const Node& node) { return node.value % 3 == 0; });
    for (size_t index = 0; index < identities.size(); ++index) {
      const Node* found = table.Find(identities[index]);
      if (index == 7) {
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->value, -7);
      } else if (index % 3 == 0) {
        EXPECT_EQ(found, nullptr) << index;
      } else {
        ASSERT_NE(found, nullptr) << index;
        EXPECT_EQ(found->value, static_cast<int>(index));
      }
    }
    // Inodes start at 11, so 5 was never inserted.
    EXPECT_EQ(table.Find({2049, 5}), nullptr);
    table.Clear();
    EXPECT_EQ(table.Size(), 0u);
    // Index 1 outlived the erasure, so only Clear can have removed it.
    EXPECT_EQ(table.Find(identities[1]), nullptr);
  }
}

}  // namespace
}  // namespace zwirnel
