#!/usr/bin/env bash
# Builds the program and its tests with gcc's --coverage in build-coverage/
# (made once, then reused), runs the tests with CTest and prints the line
# coverage of each library, a folder of src/ each, as gcovr counts it: a
# figure to read, not a gate, so it fails only when the build or gcovr
# does. Failing tests are named and do not stop it.
#
#   scripts/coverage.sh              the tests without the desktop tier
#   DESKTOP=1 scripts/coverage.sh    the desktop tier too (a real X server, slow)
#   JOBS=8 scripts/coverage.sh       build and test jobs (default 4)
#
# The desktop tier (CTest label "desktop") is left out by default: it drives
# the real program on Xvfb for minutes, and the window units it covers are
# also run by the widget tests. The figures it printed last stand in
# docs/coverage.md.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v gcovr >/dev/null || scripts/setup.sh test

dir=build-coverage
jobs=${JOBS:-4}
export QT_QPA_PLATFORM=offscreen

# Atomic counters: the walk, the facts engine and the log's packer count
# from several threads at once, and plain counters lose updates there (gcov
# then reads negative counts).
flags="--coverage -fprofile-update=atomic"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZWIRNEL_SANITIZE=OFF -DZWIRNEL_WERROR=ON \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS=--coverage \
  -DCMAKE_SHARED_LINKER_FLAGS=--coverage -DCMAKE_MODULE_LINKER_FLAGS=--coverage
cmake --build "$dir" -j "$jobs"

# Counts of an earlier run would add to this one's.
find "$dir" -name '*.gcda' -delete
# A program a test runs as another user cannot write its counts, and
# libgcov says so on standard error, which those tests compare: they fail
# in this build alone (docs/coverage.md), and their runs are not counted.
excluded=(-LE desktop)
[ "${DESKTOP:-0}" = 1 ] && excluded=()
echo "=== tests (${excluded[*]:-all labels})"
ctest --test-dir "$dir" -j "$jobs" "${excluded[@]}" || echo "(some tests failed; the figures count what ran)"

summary=$dir/coverage-summary.json
# Each library's headers are seen through a copy under $dir/include/, so
# those count for the folder of src/ they were copied from.
gcovr --root . --object-directory "$dir" --filter 'src/' --filter "$dir/include/" -j "$jobs" \
  --json-summary "$summary" >/dev/null
echo "=== line coverage a library (folder of src/)"
python3 - "$summary" "$dir/include/" <<'EOF'
import collections, json, os, sys

staged = sys.argv[2]
folders = collections.defaultdict(lambda: [0, 0])
for entry in json.load(open(sys.argv[1]))["files"]:
    name = entry["filename"]
    if name.startswith(staged):
        name = "src/" + name[len(staged):].split("/", 1)[1]
    counts = folders[os.path.dirname(name)]
    counts[0] += entry["line_covered"]
    counts[1] += entry["line_total"]
covered = sum(c for c, _ in folders.values())
total = sum(t for _, t in folders.values())
for folder, (c, t) in sorted(folders.items()):
    print(f"{folder + '/':32} {c:7} of {t:7} lines  {100 * c / t if t else 100:5.1f} %")
print(f"{'all of src/':32} {covered:7} of {total:7} lines  {100 * covered / total:5.1f} %")
EOF
