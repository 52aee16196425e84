// The log's blocks compressed on a thread of their own: each comes back
// once, with its block and ticket, as LZ4 gives the text back; no more
// wait than the packer takes; it stops with blocks still waiting; and where
// the system gives no thread, it takes none and the caller compresses.
#include "log_lines/block_packer.h"

#include <gtest/gtest.h>
#include <lz4.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "support/without_threads.h"

namespace zwirnel {
namespace {

std::string Unpacked(const CompressedText& packed) {
  std::string text(packed.size, '\0');
  const int size = LZ4_decompress_safe(packed.bytes.get(), text.data(), static_cast<int>(packed.packedSize),
                                       static_cast<int>(packed.size));
  return size == static_cast<int>(packed.size) ? text : "(damaged)";
}

// Bytes LZ4 cannot shrink: compressing them takes a while.
std::shared_ptr<const std::string> Noise(size_t size) {
  std::mt19937_64 random(size);
  std::string bytes(size, '\0');
  std::generate(bytes.begin(), bytes.end(), [&] { return static_cast<char>(random()); });
  return std::make_shared<const std::string>(std::move(bytes));
}

std::vector<BlockPacker::Done> TakeAll(BlockPacker& packer, size_t count) {
  std::vector<BlockPacker::Done> done;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (done.size() < count && std::chrono::steady_clock::now() < deadline) {
    if (!packer.HasDone()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    for (BlockPacker::Done& one : packer.TakeDone()) done.push_back(std::move(one));
  }
  return done;
}

TEST(Compress, GivesTheTextBackWhateverItHolds) {
  std::string scratch;
  for (const std::string& text : {std::string(), std::string("Fertig."), std::string(100000, 'x'), *Noise(70000)}) {
    SCOPED_TRACE(text.size());
    EXPECT_EQ(Unpacked(Compress(text, scratch)), text);
  }
}

// Blocks submitted faster than they are compressed: never are more than a
// few held at once (the caller compresses those refused), and each taken
// one comes back once, with its block and ticket.
TEST(BlockPacker, HoldsAFewBlocksAtMostAndGivesEachBackOnce) {
  BlockPacker packer;
  std::vector<std::shared_ptr<const std::string>> texts;
  std::map<size_t, size_t> taken;  // block: its text
  for (size_t block = 0; block < 64; ++block) {
    texts.push_back(Noise((size_t{64} << 10) + block));
    if (packer.Submit(block, 100 + block, texts.back())) taken[block] = block;
    const size_t held =
        std::count_if(texts.begin(), texts.end(), [](const auto& text) { return text.use_count() > 1; });
    ASSERT_LE(held, 4U) << "after block " << block;
  }
  const std::vector<BlockPacker::Done> done = TakeAll(packer, taken.size());
  ASSERT_EQ(done.size(), taken.size());
  for (const BlockPacker::Done& one : done) {
    SCOPED_TRACE(one.block);
    EXPECT_EQ(one.ticket, 100 + one.block);
    EXPECT_EQ(Unpacked(one.packed), *texts.at(taken.at(one.block)));
    taken.erase(one.block);
  }
  EXPECT_TRUE(taken.empty()) << "each once";
  EXPECT_FALSE(packer.HasDone());
}

TEST(BlockPacker, StopsWithBlocksStillWaiting) {
  auto packer = std::make_unique<BlockPacker>();
  for (size_t block = 0; block < 4; ++block) packer->Submit(block, block, Noise(size_t{4} << 20));
  packer.reset();  // neither hangs nor leaks what waited
}

TEST(BlockPacker, TakesNoBlockWhereTheSystemGivesNoThread) {
  const int status = testing::ExitStatusWithoutThreads([] {
    BlockPacker packer;
    return packer.Submit(0, 0, std::make_shared<const std::string>("Fertig.")) ? 1 : 0;
  });
  if (status == 77) GTEST_SKIP() << "threads kept starting";
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace zwirnel
