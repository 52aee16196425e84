#!/usr/bin/env bash
# Runs the test of the second search against a fresh one on many random
# trees: batches of seeds, one after the other, on every kind of file system
# the machine mounts, until the time is up. A failure stops the run with
# the seed, the kind, the changes made and the lines that differ; run one
# seed again with ZWIRNEL_SECOND_SEARCH_SEEDS=SEED:1.
#
#   scripts/second_search_seeds.sh [SECONDS] [FIRST_SEED]
#
# SECONDS defaults to 120; FIRST_SEED to one taken from the clock, so that
# each run tries other seeds. Needs root for the mounts.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-120}
seed=${2:-$(date +%s)}
batch=4
scripts/setup.sh test

dir=build-test-plain
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZWIRNEL_SANITIZE=OFF -DZWIRNEL_WERROR=ON \
  -DZWIRNEL_BENCH=ON >/dev/null
cmake --build "$dir" -j "$(nproc)" --target search_test latency_fs

end=$((SECONDS + seconds))
first=$seed
while [ "$SECONDS" -lt "$end" ]; do
  ZWIRNEL_SECOND_SEARCH_SEEDS="$seed:$batch" "$dir"/tests/search/search_test \
    --gtest_filter='EachFileSystem/SecondSearchAtRandom.*' --gtest_brief=1
  seed=$((seed + batch))
done
echo "second search: seeds $first to $((seed - 1)) showed what a fresh search shows"
