#include "walk/open_latency.h"

#include <gtest/gtest.h>

namespace zwirnel {
namespace {

using std::chrono::microseconds;
using std::chrono::seconds;

constexpr microseconds kSlowFrom{500};

// Before the first open it counts as slow, so that threads are ready for
// a network; an open at the threshold keeps it slow, a quick one does not.
TEST(OpenLatency, IsSlowUntilAnOpenShowsOtherwise) {
  OpenLatency latency(kSlowFrom);
  EXPECT_TRUE(latency.Slow());
  latency.Observe(kSlowFrom);
  EXPECT_TRUE(latency.Slow());
  latency.Observe(microseconds(5));
  EXPECT_FALSE(latency.Slow());
}

// An open stalled by the scheduler counts as twice the threshold at most,
// so a fast disk stays fast; a run of slow opens turns it slow.
TEST(OpenLatency, AStallCountsLittleAndARunOfSlowOpensMuch) {
  OpenLatency latency(kSlowFrom);
  for (int open = 0; open < 64; ++open) latency.Observe(microseconds(5));
  latency.Observe(seconds(10));
  EXPECT_FALSE(latency.Slow());
  for (int open = 0; open < 16; ++open) latency.Observe(microseconds(2000));
  EXPECT_TRUE(latency.Slow());
}

// The first open stands for the average: after a quick one, a single open
// the scheduler held up does not make it slow, as it would from an average
// begun at the threshold; after a slow one, it is slow.
TEST(OpenLatency, TheFirstOpenStandsForTheAverage) {
  OpenLatency afterQuick(kSlowFrom);
  afterQuick.Observe(microseconds(5));
  afterQuick.Observe(seconds(1));
  EXPECT_FALSE(afterQuick.Slow());
  OpenLatency afterSlow(kSlowFrom);
  afterSlow.Observe(microseconds(2000));
  EXPECT_TRUE(afterSlow.Slow());
}

// Clearly slow takes half as much again, over four opens at least: a file
// system 2 ms away is from its fourth open, a disk whose opens take the
// threshold is not, nor a first open the scheduler held up.
TEST(OpenLatency, ClearlySlowTakesHalfAsMuchAgainOverFourOpens) {
  OpenLatency heldUp(kSlowFrom);
  heldUp.Observe(seconds(1));
  EXPECT_TRUE(heldUp.Slow());
  EXPECT_FALSE(heldUp.ClearlySlow());
  OpenLatency atThreshold(kSlowFrom);
  for (int open = 0; open < 64; ++open) atThreshold.Observe(kSlowFrom);
  EXPECT_TRUE(atThreshold.Slow());
  EXPECT_FALSE(atThreshold.ClearlySlow());
  OpenLatency farAway(kSlowFrom);
  for (int open = 0; open < 3; ++open) farAway.Observe(microseconds(2000));
  EXPECT_FALSE(farAway.ClearlySlow());
  farAway.Observe(microseconds(2000));
  EXPECT_TRUE(farAway.ClearlySlow());
}

}  // namespace
}  // namespace zwirnel
