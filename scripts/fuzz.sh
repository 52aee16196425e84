#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs the settings-file fuzzer
# for a bounded time, starting from the seed corpus in tests/fuzz/corpus.
#
#   scripts/fuzz.sh [SECONDS]       SECONDS defaults to 60
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/setup.sh

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZWIRNEL_FUZZ=ON -DZWIRNEL_SANITIZE=ON -DZWIRNEL_TESTS=OFF -DZWIRNEL_BENCH=OFF >/dev/null
cmake --build build-fuzz --target settings_fuzzer -j "$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp tests/fuzz/corpus/settings/* "$work/"
build-fuzz/tests/fuzz/settings_fuzzer -max_total_time="$seconds" -seed=1217 -print_final_stats=1 "$work"
echo "fuzz: settings_fuzzer ran ${seconds} s without a finding"
