#!/usr/bin/env bash
# Times zwirnel-report against `find DIR -type f`, `fdfind -u -t f` and
# `bfs DIR -type f` on generated trees of two shapes, and the search from
# the menu against the command line.
#
#   bench/run_bench.sh [FILES...]       FILES defaults to 200000 1000000
#   PROCESSORS=0,1 bench/run_bench.sh   every command kept to those processors
#
# PROCESSORS (a taskset list) measures a machine of fewer processors on a
# larger one: the programs then count only the processors they may use.
#
# For each size, two trees are made once below /tmp and kept for later runs:
# one where nearly every name recurs ("many": the report has about as many
# lines as there are files) and one where few do ("few"). On a warm cache,
# each command, the menu search among them, runs RUNS times (default 5) in
# turns with the others; the median counts. Peak memory is GNU time's
# maximum resident set size, and the report goes to a pipe. The menu search
# runs twice in one program, on a real display (Xvfb and openbox) where
# they are installed: "menu" is the first search, "2nd" the second's
# time against the first's (the window keeps the listings of unchanged
# directories), "/report" the first against the command.
#
# Then the many-names tree of the largest size once more with the page cache
# dropped before each run (as root only), and a tree of 20,000 files behind
# bench/latency_fs, a FUSE mirror that waits 2 ms on every directory
# request as a far-away file server does (where FUSE can be mounted), with
# zwirnel-report's --json and -c against its plain report there.
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(200000 1000000)
runs=${RUNS:-5}
pin=()
[ -z "${PROCESSORS:-}" ] || pin=(taskset -c "$PROCESSORS")
# The menu search runs on a real display where Xvfb and openbox are there
# (they then share the processors with it), offscreen otherwise.
display=()
if command -v Xvfb >/dev/null && command -v openbox >/dev/null; then display=(scripts/with-x-server.sh); fi

scripts/setup.sh
for package in time fd-find bfs fuse3; do
  dpkg-query -W "$package" >/dev/null 2>&1 || apt-get install -y -qq "$package" >/dev/null
done
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZWIRNEL_TESTS=OFF -DZWIRNEL_BENCH=ON >/dev/null
cmake --build build-bench -j "$(nproc)" >/dev/null
report=build-bench/src/report/zwirnel-report

# One timed run: "seconds kilobytes", the output piped into cat.
timed() {
  "${pin[@]}" /usr/bin/time -f "%e %M" -o /tmp/zwirnel-bench-time sh -c '"$@" | cat >/dev/null' sh "$@"
  cat /tmp/zwirnel-bench-time
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf "%-6s %9s %8s | %8s %8s %8s %8s | %6s %6s %6s | %9s %6s | %8s %6s %6s %9s %6s\n" shape files lines \
  find fdfind bfs report /find /fd /bfs peak-MiB B/file menu /report 2nd menu-MiB /peak
for files in "${sizes[@]}"; do
  for shape in many few; do
    tree=/tmp/zwirnel-bench-$shape-$files
    [ -d "$tree" ] || build-bench/bench/make_tree "$tree" "$files" "$shape"
    find "$tree" -type f >/dev/null  # warm the cache
    : >/tmp/zwirnel-bench-find; : >/tmp/zwirnel-bench-fd; : >/tmp/zwirnel-bench-bfs; : >/tmp/zwirnel-bench-report; : >/tmp/zwirnel-bench-kb
    : >/tmp/zwirnel-bench-menu; : >/tmp/zwirnel-bench-menu-mib; : >/tmp/zwirnel-bench-menu-2nd
    for _ in $(seq "$runs"); do
      timed find "$tree" -type f | cut -d' ' -f1 >>/tmp/zwirnel-bench-find
      timed fdfind -u -t f . "$tree" | cut -d' ' -f1 >>/tmp/zwirnel-bench-fd
      timed bfs "$tree" -type f | cut -d' ' -f1 >>/tmp/zwirnel-bench-bfs
      read -r s kb < <(timed "$report" "$tree")
      echo "$s" >>/tmp/zwirnel-bench-report
      echo "$kb" >>/tmp/zwirnel-bench-kb
      "${pin[@]}" "${display[@]}" build-bench/bench/menu_search_bench "$tree" 2 2>/dev/null >/tmp/zwirnel-bench-menu-run
      awk '/until the report shows/ { print $(NF-4) }' /tmp/zwirnel-bench-menu-run >>/tmp/zwirnel-bench-menu
      awk '/resident memory after the search/ { print $(NF-1) }' /tmp/zwirnel-bench-menu-run >>/tmp/zwirnel-bench-menu-mib
      awk '/second search from the menu/ { print $(NF-3) }' /tmp/zwirnel-bench-menu-run >>/tmp/zwirnel-bench-menu-2nd
    done
    count=$(find "$tree" -type f | wc -l)
    lines=$("$report" "$tree" | wc -l)
    f=$(median </tmp/zwirnel-bench-find)
    d=$(median </tmp/zwirnel-bench-fd)
    b=$(median </tmp/zwirnel-bench-bfs)
    r=$(median </tmp/zwirnel-bench-report)
    kb=$(median </tmp/zwirnel-bench-kb)
    menu=$(median </tmp/zwirnel-bench-menu)
    menu_mib=$(median </tmp/zwirnel-bench-menu-mib)
    second=$(median </tmp/zwirnel-bench-menu-2nd)
    awk -v shape="$shape" -v n="$count" -v lines="$lines" -v f="$f" -v d="$d" -v b="$b" -v r="$r" -v kb="$kb" \
        -v m="$menu" -v s2="$second" -v mm="$menu_mib" 'BEGIN {
      printf "%-6s %9d %8d | %7.2fs %7.2fs %7.2fs %7.2fs | %6.2f %6.2f %6.2f | %9.1f %6.0f | %7.2fs %6.2f %6.2f %9.1f %6.2f\n",
        shape, n, lines, f, d, b, r, r / f, r / d, r / b, kb / 1024, kb * 1024 / n, m, m / r, s2, mm, mm * 1024 / kb
    }'
  done
done

# Runs find, fdfind, bfs and zwirnel-report on a tree RUNS times in turns,
# calling the command in $before ahead of each run, and prints the medians
# and zwirnel-report's time against each of the others.
race() {
  local label=$1 tree=$2 before=$3
  : >/tmp/zwirnel-bench-find; : >/tmp/zwirnel-bench-fd; : >/tmp/zwirnel-bench-bfs; : >/tmp/zwirnel-bench-report
  for _ in $(seq "$runs"); do
    $before; timed find "$tree" -type f | cut -d' ' -f1 >>/tmp/zwirnel-bench-find
    $before; timed fdfind -u -t f . "$tree" | cut -d' ' -f1 >>/tmp/zwirnel-bench-fd
    $before; timed bfs "$tree" -type f | cut -d' ' -f1 >>/tmp/zwirnel-bench-bfs
    $before; timed "$report" "$tree" | cut -d' ' -f1 >>/tmp/zwirnel-bench-report
  done
  awk -v label="$label" -v f="$(median </tmp/zwirnel-bench-find)" -v d="$(median </tmp/zwirnel-bench-fd)" \
      -v b="$(median </tmp/zwirnel-bench-bfs)" -v r="$(median </tmp/zwirnel-bench-report)" 'BEGIN {
    printf "%-28s | %7.2fs %7.2fs %7.2fs %7.2fs | %6.2f %6.2f %6.2f\n", label, f, d, b, r, r / f, r / d, r / b
  }'
}

drop_caches() { sync && echo 3 >/proc/sys/vm/drop_caches; }
nothing() { :; }

printf "\n%-28s | %8s %8s %8s %8s | %6s %6s %6s\n" "" find fdfind bfs report /find /fd /bfs
largest=${sizes[${#sizes[@]}-1]}
if [ -w /proc/sys/vm/drop_caches ]; then
  race "many $largest, cold cache" "/tmp/zwirnel-bench-many-$largest" drop_caches
else
  echo "cold cache: skipped, dropping the page cache needs root"
fi

source=/tmp/zwirnel-bench-latency-source
mountpoint=/tmp/zwirnel-bench-latency
[ -d "$source" ] || build-bench/bench/make_tree "$source" 20000 mixed
mkdir -p "$mountpoint"
if build-bench/bench/latency_fs/latency_fs "$source" 2 "$mountpoint" 2>/dev/null; then
  trap 'fusermount3 -u "$mountpoint"' EXIT
  race "20000 files, 2 ms away" "$mountpoint" nothing
  for option in --json -c; do
    : >/tmp/zwirnel-bench-option; : >/tmp/zwirnel-bench-report
    for _ in $(seq "$runs"); do
      timed "$report" "$mountpoint" | cut -d' ' -f1 >>/tmp/zwirnel-bench-report
      timed "$report" "$option" "$mountpoint" | cut -d' ' -f1 >>/tmp/zwirnel-bench-option
    done
    awk -v option="$option" -v o="$(median </tmp/zwirnel-bench-option)" -v r="$(median </tmp/zwirnel-bench-report)" \
      'BEGIN { printf "zwirnel-report %s 2 ms away: %.2fs, %.2f of the plain report (%.2fs)\n", option, o, o / r, r }'
  done
  "${pin[@]}" "${display[@]}" build-bench/bench/menu_search_bench "$mountpoint" 2 2>/dev/null |
    awk '/until the report shows/ { first = $(NF-4) } /second search/ { printf "menu search 2 ms away: %.2fs, the second %.2fs (%.2f of the first)\n", first, $(NF-5), $(NF-3) }'
else
  echo "2 ms away: skipped, no FUSE file system can be mounted here"
fi

# The results window on a tree of a million files in about 290,000 groups:
# the command plainly and with --json (which looks up every member's size
# and time, as the window does in the background), then the window.
echo
tree=/tmp/zwirnel-bench-groups-$largest
[ -d "$tree" ] || build-bench/bench/make_tree "$tree" "$largest" groups
find "$tree" -type f >/dev/null  # warm the cache
for options in "" "--json"; do
  for _ in $(seq "$runs"); do timed "$report" $options "$tree" | cut -d' ' -f1; done | median |
    awk -v options="${options:-plain}" '{ printf "results tree, zwirnel-report %s: %.2fs\n", options, $1 }'
done
"${pin[@]}" "${display[@]}" build-bench/bench/results_window_bench "$tree" 2>/dev/null

echo
build-bench/bench/long_line_paint_bench 2>/dev/null
