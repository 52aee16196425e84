#!/usr/bin/env bash
# Times zwirnel-report against `find DIR -type f` on a generated tree.
#
#   bench/run_bench.sh [FILES] [TREE_DIR]
#
# FILES defaults to 200000 (1000000 for the large run); TREE_DIR defaults to
# a directory below /tmp that is made once per size and kept for later runs.
# Both commands run three times on a warm cache; the best time counts. Peak
# memory is the maximum resident set size that GNU time reports.
set -euo pipefail
cd "$(dirname "$0")/.."
files=${1:-200000}
tree=${2:-/tmp/zwirnel-bench-$files}

scripts/setup.sh
dpkg-query -W time >/dev/null 2>&1 || apt-get install -y -qq time
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZWIRNEL_TESTS=OFF >/dev/null
cmake --build build-bench -j "$(nproc)" >/dev/null

[ -d "$tree" ] || build-bench/bench/make_tree "$tree" "$files"
find "$tree" -type f >/dev/null  # warm the cache

best() {  # best of three: "seconds kilobytes"
  local best_time="" best_kb=""
  for _ in 1 2 3; do
    read -r t kb < <(/usr/bin/time -f "%e %M" "$@" 2>&1 >/dev/null | tail -n 1)
    if [ -z "$best_time" ] || awk "BEGIN{exit !($t < $best_time)}"; then best_time=$t; fi
    best_kb=$kb
  done
  echo "$best_time $best_kb"
}

read -r find_s find_kb < <(best find "$tree" -type f)
read -r zw_s zw_kb < <(best build-bench/src/report/zwirnel-report "$tree")
count=$(find "$tree" -type f | wc -l)
awk -v n="$count" -v fs="$find_s" -v zs="$zw_s" -v kb="$zw_kb" -v fkb="$find_kb" 'BEGIN {
  printf "files:              %d\n", n
  printf "find -type f:       %.2f s, %.1f MiB peak\n", fs, fkb / 1024
  printf "zwirnel-report:     %.2f s, %.1f MiB peak\n", zs, kb / 1024
  printf "time ratio:         %.2f\n", (fs > 0 ? zs / fs : 0)
  printf "peak bytes a file:  %.0f\n", kb * 1024 / n
}'
