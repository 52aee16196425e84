#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one of them, or each in
# turn, for a bounded time, starting from its seed corpus in
# tests/fuzz/corpus/TARGET. A finding stops the run with the fuzzer's report
# and the input that found it.
#
#   scripts/fuzz.sh [TARGET|all] [SECONDS]
#
# TARGET is settings, display_text, matching_key, json_string or
# source_list; all (the default) runs every one. SECONDS defaults to 60.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(settings display_text matching_key json_string source_list)
choice=${1:-all}
seconds=${2:-60}
[ "$choice" = all ] || targets=("$choice")
scripts/setup.sh test

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZWIRNEL_FUZZ=ON -DZWIRNEL_SANITIZE=ON -DZWIRNEL_TESTS=OFF -DZWIRNEL_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]/%/_fuzzer}"

for target in "${targets[@]}"; do
  work=$(mktemp -d)
  cp tests/fuzz/corpus/"$target"/* "$work/"
  build-fuzz/tests/fuzz/"$target"_fuzzer -max_total_time="$seconds" -seed=1217 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/$target-" "$work"
  rm -rf "$work"
  echo "fuzz: ${target}_fuzzer ran ${seconds} s without a finding"
done
