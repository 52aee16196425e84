#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "directory_identity.h"

namespace zwirnel {

// A hash table of nodes, each found by the directory identity it holds
// (its member identity) and linked to the next of its bucket through its
// member next. A node taken in is neither copied nor moved, and a look-up
// reads its bucket and the nodes of that bucket, nothing else. The table
// owns the nodes it holds. Not for several threads at once.
template <class Node>
class IdentityTable {
 public:
  IdentityTable() = default;
  IdentityTable(const IdentityTable&) = delete;
  IdentityTable& operator=(const IdentityTable&) = delete;
  ~IdentityTable() { Clear(); }

  size_t Size() const { return size_; }

  Node* Find(const DirectoryIdentity& identity) const {
    if (buckets_.empty()) return nullptr;
    for (Node* node = buckets_[BucketOf(identity)]; node != nullptr; node = node->next) {
      if (node->identity == identity) return node;
    }
    return nullptr;
  }

  // Takes node in; gives back the node of the same identity it takes the
  // place of, if there was one.
  std::unique_ptr<Node> Insert(std::unique_ptr<Node> node) {
    if (size_ >= buckets_.size()) Grow();
    for (Node** link = &buckets_[BucketOf(node->identity)]; *link != nullptr; link = &(*link)->next) {
      if ((*link)->identity != node->identity) continue;
      std::unique_ptr<Node> replaced(*link);
      node->next = replaced->next;
      *link = node.release();
      return replaced;
    }
    Link(node.release());
    ++size_;
    return nullptr;
  }

  // Lets go of every node that drop answers true for.
  template <class Drop>
  void EraseIf(const Drop& drop) {
    for (Node*& head : buckets_) {
      for (Node** link = &head; *link != nullptr;) {
        if (!drop(std::as_const(**link))) {
          link = &(*link)->next;
          continue;
        }
        const std::unique_ptr<Node> dropped(*link);
        *link = dropped->next;
        --size_;
      }
    }
  }

  // Lets go of every node, and of the buckets.
  void Clear() {
    EraseIf([](const Node&) { return true; });
    std::vector<Node*>().swap(buckets_);
  }

 private:
  static constexpr unsigned kFewestBits = 4;

  // Doubles the buckets (16 at first), so that there are as many as nodes
  // at least, and links each node held into its new bucket.
  void Grow() {
    const size_t wanted = std::max<size_t>(size_ * 2, 1);
    unsigned bits = kFewestBits;
    while ((size_t{1} << bits) < wanted) ++bits;
    std::vector<Node*> buckets(size_t{1} << bits, nullptr);
    std::swap(buckets, buckets_);
    bits_ = bits;
    for (Node* node : buckets) {
      while (node != nullptr) {
        Node* const next = node->next;
        Link(node);
        node = next;
      }
    }
  }

  // The identity's bits mixed by multiplication, the bucket taken from the
  // top: inode numbers of folders often differ only in their upper bits.
  size_t BucketOf(const DirectoryIdentity& identity) const {
    const auto device = static_cast<uint64_t>(identity.device);
    const uint64_t mixed =
        (static_cast<uint64_t>(identity.inode) ^ (device << 32 | device >> 32)) * 0x9E3779B97F4A7C15u;
    return static_cast<size_t>(mixed >> (64 - bits_));
  }

  void Link(Node* node) {
    Node*& head = buckets_[BucketOf(node->identity)];
    node->next = head;
    head = node;
  }

  std::vector<Node*> buckets_;
  unsigned bits_ = 0;
  size_t size_ = 0;
};

}  // namespace zwirnel
