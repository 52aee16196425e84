#include "tree_walk.h"

#include <deque>
#include <exception>

#include "directory_reader.h"

namespace zwirnel {

namespace {

// The visiting side of a walk: works through the listings that the reader
// hands over and calls the visitor, on the caller's thread.
class Walk {
 public:
  Walk(TreeVisitor& visitor, DirectoryReader& reader) : visitor_(visitor), reader_(reader) {}
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;
  // Lets the reading side go, whether the tree was walked whole or given up
  // (the visitor or the reading side raised an error).
  // An error that ends the walk came from the visitor, or from the reading
  // side, which has then stopped already.
  ~Walk() {
    if (std::uncaught_exceptions() > exceptionsAtStart_) {
      reader_.AbandonAfterTheVisitorRaised();
    } else {
      reader_.Abandon();
    }
  }

  int Run(const std::string& root) {
    reader_.Begin(root);
    TreeChunk first = reader_.Next();
    if (first.kind != TreeChunk::Kind::kEntered) return first.error;
    Enter(std::move(first), root);
    while (!frames_.empty()) Step();
    return 0;
  }

 private:
  struct Frame {
    DirectoryContents contents;
    size_t next = 0;  // the entry to hand over next
  };

  void Step() {
    Frame& top = frames_.back();
    if (top.next == top.contents.entries.size()) {
      reader_.Next();  // the reader's kLeft for this directory
      frames_.pop_back();
      visitor_.DirectoryLeft();
      return;
    }
    const DirectoryContents::Entry& entry = top.contents.entries[top.next++];
    const std::string_view name = top.contents.NameOf(entry);
    if (!entry.isDirectory) {
      visitor_.FileMet(name);
      return;
    }
    visitor_.SubdirectoryMet(name);
    TreeChunk chunk = reader_.Next();
    if (chunk.kind == TreeChunk::Kind::kEntered) {
      Enter(std::move(chunk), name);
    } else if (chunk.kind == TreeChunk::Kind::kNotListed) {
      visitor_.SubdirectoryNotListed(name, chunk.error);
    }
  }

  // The frames live in a deque, so a name in a listing stays where it is
  // while listings are added behind it.
  void Enter(TreeChunk entered, std::string_view name) {
    frames_.push_back({std::move(entered.contents), 0});
    visitor_.DirectoryEntered(name, entered.identity, entered.recalled);
  }

  TreeVisitor& visitor_;
  DirectoryReader& reader_;
  const int exceptionsAtStart_ = std::uncaught_exceptions();
  std::deque<Frame> frames_;
};

}  // namespace

TreeWalker::TreeWalker(const WalkOptions& options) : reader_(std::make_unique<DirectoryReader>(options)) {}

TreeWalker::~TreeWalker() = default;

int TreeWalker::Walk(const std::string& root, TreeVisitor& visitor) {
  return zwirnel::Walk(visitor, *reader_).Run(root);
}

WalkStatistics TreeWalker::Statistics() const { return reader_->Statistics(); }

int WalkTree(const std::string& root, TreeVisitor& visitor, const WalkOptions& options) {
  return TreeWalker(options).Walk(root, visitor);
}

}  // namespace zwirnel
