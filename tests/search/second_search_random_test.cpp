// A second search with the listings and groups kept from the first must
// show what a fresh program's search shows, after random changes to a
// random tree, on every kind of file system this machine can mount.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "random_tree.h"
#include "searched.h"
#include "support/mounted.h"
#include "support/private_mounts.h"
#include "support/temp_dir.h"
#include "tree_homes.h"

namespace zwirnel {
namespace {

namespace fs = std::filesystem;
using testing::CaseOutcome;
using testing::Dice;
using testing::Mounted;
using testing::Shown;
using testing::TreeHome;
using testing::TreeHomeKind;

#ifdef ZWIRNEL_LATENCY_FS
constexpr char kLatencyMirror[] = ZWIRNEL_LATENCY_FS;
#else
constexpr char kLatencyMirror[] = "";
#endif

// The seeds a run tries: ZWIRNEL_SECOND_SEARCH_SEEDS=FIRST:COUNT when set
// (a longer run), a few fixed ones otherwise.
struct Seeds {
  uint64_t first = 1;
  uint64_t count = 4;
};

Seeds SeedsToTry() {
  const char* given = std::getenv("ZWIRNEL_SECOND_SEARCH_SEEDS");  // NOLINT(concurrency-mt-unsafe): before any thread
  if (given == nullptr || *given == '\0') return {};
  Seeds seeds;
  char colon = ':';
  std::istringstream(given) >> seeds.first >> colon >> seeds.count;
  return seeds;
}

// What tells the second search from the fresh one: the lines either shows
// alone, or where they are the same lines, the first place their order
// differs; then counters and status fields.
std::string Differences(const Shown& second, const Shown& fresh) {
  std::ostringstream out;
  const std::multiset<std::string> secondLines(second.view.log.begin(), second.view.log.end());
  const std::multiset<std::string> freshLines(fresh.view.log.begin(), fresh.view.log.end());
  std::vector<std::string> onlySecond;
  std::vector<std::string> onlyFresh;
  std::set_difference(secondLines.begin(), secondLines.end(), freshLines.begin(), freshLines.end(),
                      std::back_inserter(onlySecond));
  std::set_difference(freshLines.begin(), freshLines.end(), secondLines.begin(), secondLines.end(),
                      std::back_inserter(onlyFresh));
  for (const std::string& line : onlySecond) out << "\n  second only: " << line;
  for (const std::string& line : onlyFresh) out << "\n  fresh only:  " << line;
  if (onlySecond.empty() && onlyFresh.empty() && second.view.log != fresh.view.log) {
    const auto [at, _] = std::mismatch(second.view.log.begin(), second.view.log.end(), fresh.view.log.begin());
    out << "\n  the same lines in another order, from line " << (at - second.view.log.begin()) << ": " << *at;
  }
  out << "\n  files " << second.counters.FileCount << " against " << fresh.counters.FileCount << ", directories "
      << second.counters.DirCount << " against " << fresh.counters.DirCount;
  for (size_t field = 0; field < fresh.view.fields.size(); ++field) {
    if (second.view.fields[field] != fresh.view.fields[field]) {
      out << "\n  field " << field << ": \"" << second.view.fields[field] << "\" against \"" << fresh.view.fields[field]
          << '"';
    }
  }
  if (second.view.field0History != fresh.view.field0History) out << "\n  field 0 went through other texts";
  return out.str();
}

// Waits until a search reads what was made after the margins the memory
// keeps and a step of the file system's times (so that its next change
// shows in them).
void LetSettle(std::chrono::seconds step) {
  using std::chrono::system_clock;
  auto wait = std::chrono::nanoseconds(std::chrono::milliseconds(100));
  if (step.count() > 0) {
    const auto since = system_clock::now().time_since_epoch();
    wait += step - since % step;
  }
  std::this_thread::sleep_for(wait);
}

// A folder with a file or two, for mounting over a folder of the tree.
std::string MadeToMount(Dice& dice, const std::string& folder) {
  fs::create_directories(folder);
  testing::GrowFolder(dice, folder, 0);
  return folder;
}

testing::LinkTargets MadeLinkTargets(Dice& dice, const std::string& folder) {
  fs::create_directories(folder + "/ordner");
  std::ofstream(folder + "/ordner/" + testing::FreshFileName(dice, folder + "/ordner")) << "ziel";
  const std::string file = folder + "/" + testing::FreshFileName(dice, folder);
  std::ofstream(file) << "ziel";
  return {file, folder + "/ordner"};
}

// One seed's case in folder: what went wrong, nothing when the second
// search showed what a fresh one shows.
class SeedCase {
 public:
  SeedCase(TreeHome& home, uint64_t seed, std::string folder) : home_(home), dice_(seed), folder_(std::move(folder)) {}

  std::optional<std::string> Run() {
    try {
      return Attempt();
    } catch (const std::exception& error) {
      return Changes() + "\nthen failed: " + error.what();
    }
  }

 private:
  std::optional<std::string> Attempt() {
    const testing::LinkTargets targets = MadeLinkTargets(dice_, folder_ + "/ziel");
    testing::GrowTree(dice_, home_.EditRoot(), home_.HoldsLinks(), targets);
    if (auto why = home_.Publish()) return "cannot publish the tree: " + *why;
    if (dice_.OneIn(2)) MountOverAFolder("ueber1", "mounted at first");
    LetSettle(home_.TimeStep());
    const auto listings = testing::ListingMemoryOfShortMargins();
    const auto groups = std::make_shared<GroupsMemory>();
    testing::Searched(Sources(), listings, groups);

    if (auto why = Change(targets)) return *why;
    const auto second = testing::Searched(Sources(), listings, groups);
    const size_t recalled = listings->ListingsRecalled();
    const auto fresh = testing::Searched(Sources(), nullptr);
    if (*second == *fresh && (recalled > 0 || !home_.ServesListingsAgain())) return std::nullopt;
    std::string failure = Changes();
    if (!(*second == *fresh)) failure += "\nthe second search differs from a fresh one:" + Differences(*second, *fresh);
    if (recalled == 0 && home_.ServesListingsAgain()) failure += "\nthe second search served no listing again";
    return failure;
  }

  std::string Changes() const {
    std::string list = "changes:";
    for (const std::string& change : changes_) list += "\n  " + change;
    return list;
  }

  std::vector<std::string> Sources() const { return {home_.SearchRoot()}; }

  std::optional<std::string> Change(const testing::LinkTargets& targets) {
    std::set<std::string> kept;
    for (const Mounted& mount : mounts_) kept.insert(mount.Target().substr(home_.SearchRoot().size() + 1));
    for (size_t count = 1 + dice_.Below(4); count > 0; --count) {
      changes_.push_back(testing::ChangeAtRandom(dice_, home_.EditRoot(), kept, targets, home_.HoldsLinks()));
    }
    if (auto own = home_.ChangeOfItsOwn(dice_)) changes_.push_back(*own);
    if (!mounts_.empty() && dice_.OneIn(2)) {
      changes_.push_back("mount removed from " + mounts_.front().Target());
      mounts_.clear();
    }
    if (home_.PublishWritesOver()) {
      for (Mounted& mount : mounts_) mount.Unmount();
    }
    if (auto why = home_.Publish()) return "cannot publish the changes: " + *why;
    if (home_.PublishWritesOver() && !mounts_.empty()) {
      const std::string target = mounts_.front().Target();
      mounts_.clear();
      mounts_.emplace_back(folder_ + "/ueber1", target, "", MS_BIND);
    }
    if (dice_.OneIn(2)) MountOverAFolder("ueber2", "mounted after the first search");
    return std::nullopt;
  }

  // Binds a folder of a few files over a folder of the tree.
  void MountOverAFolder(const std::string& name, const std::string& when) {
    std::set<std::string> beyond;
    for (const Mounted& mount : mounts_) beyond.insert(mount.Target().substr(home_.SearchRoot().size() + 1));
    std::vector<std::string> folders = testing::FoldersOf(home_.SearchRoot(), beyond);
    std::erase_if(folders, [&](const std::string& folder) { return folder.empty() || beyond.contains(folder); });
    if (folders.empty()) return;
    const std::string target = home_.SearchRoot() + "/" + dice_.Among(folders);
    mounts_.emplace_back(MadeToMount(dice_, folder_ + "/" + name), target, "", MS_BIND);
    changes_.push_back(mounts_.back().Done() ? name + " " + when + " over " + target : mounts_.back().Why());
  }

  TreeHome& home_;
  Dice dice_;
  const std::string folder_;
  std::vector<std::string> changes_;
  std::list<Mounted> mounts_;
};

// Every seed's case on one kind, each in a folder of its own; stops after
// a few failures.
CaseOutcome SearchEverySeed(const TreeHomeKind& kind, const Seeds& seeds, const std::string& folder) {
  std::string failures;
  int failed = 0;
  for (uint64_t seed = seeds.first; seed < seeds.first + seeds.count && failed < 3; ++seed) {
    const std::string seedFolder = folder + "/" + std::to_string(seed);
    fs::create_directory(seedFolder);
    const std::unique_ptr<TreeHome> home = kind.make();
    if (auto why = home->Make(seedFolder)) {
      if (seed == seeds.first) return {CaseOutcome::Kind::kSkipped, kind.name + ": " + *why};
      return {CaseOutcome::Kind::kFailed, kind.name + ", seed " + std::to_string(seed) + ": " + *why};
    }
    if (auto failure = SeedCase(*home, seed, seedFolder).Run()) {
      ++failed;
      failures += "\n" + kind.name + ", seed " + std::to_string(seed) +
                  " (ZWIRNEL_SECOND_SEARCH_SEEDS=" + std::to_string(seed) + ":1 to run it alone)\n" + *failure;
    }
  }
  if (failed == 0) return {};
  return {CaseOutcome::Kind::kFailed, failures};
}

class SecondSearchAtRandom : public ::testing::TestWithParam<TreeHomeKind> {};

TEST_P(SecondSearchAtRandom, ShowsWhatAFreshSearchShows) {
  const testing::TempDir dir;
  const CaseOutcome outcome =
      testing::RunWithPrivateMounts([&] { return SearchEverySeed(GetParam(), SeedsToTry(), dir.Path()); });
  if (outcome.kind == CaseOutcome::Kind::kSkipped) GTEST_SKIP() << outcome.message;
  EXPECT_EQ(outcome.kind, CaseOutcome::Kind::kPassed) << outcome.message;
}

INSTANTIATE_TEST_SUITE_P(EachFileSystem, SecondSearchAtRandom,
                         ::testing::ValuesIn(testing::TreeHomeKinds(kLatencyMirror)),
                         [](const ::testing::TestParamInfo<TreeHomeKind>& kind) { return kind.param.name; });

}  // namespace
}  // namespace zwirnel
