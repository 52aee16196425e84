#!/usr/bin/env bash
# Checks the sources' format, that no two units include each other, that no
# folder uses one below it in README's layout table, and the shell scripts
# with shellcheck; builds every test twice, plainly and under
# AddressSanitizer and UndefinedBehaviorSanitizer, with warnings as errors,
# and runs both builds' tests with CTest; checks every source file under
# src/ with clang-tidy; runs the tests of the threaded code under
# ThreadSanitizer; runs each fuzz target for 20 seconds, and the second
# search against a fresh one on random trees for 25 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test

echo "=== format: every source file as .clang-format says"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
echo "=== includes: no cycle between units"
scripts/check_include_cycles.py
echo "=== layers: no folder uses one listed below it in README's layout table"
scripts/check_layers.py
echo "=== shell scripts: shellcheck"
git ls-files -z '*.sh' | xargs -0 shellcheck

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

for variant in plain sanitize; do
  dir=build-test-$variant
  sanitize=OFF
  [ "$variant" = sanitize ] && sanitize=ON
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZWIRNEL_SANITIZE=$sanitize -DZWIRNEL_WERROR=ON -DZWIRNEL_BENCH=ON
  cmake --build "$dir" -j "$jobs"
  echo "=== tests: $variant build"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done

# The plain build's compile commands serve clang-tidy; -Wno-restrict is
# GCC's alone.
echo "=== clang-tidy: every source file under src/ as .clang-tidy says"
run-clang-tidy -quiet -p build-test-plain -extra-arg=-Wno-unknown-warning-option "$PWD/src/.*\.cpp$"

# The walk reads directories on a thread of its own, content is compared
# and files looked at on threads, and the log compresses its blocks on one:
# the tests of the code that runs them (the walk, the content comparison,
# the file facts, the search, zwirnel-report, the log's lines, and the main
# window's "Suchen" and "Inhalt vergleichen") run once more under
# ThreadSanitizer.
echo "=== tests: ThreadSanitizer build, the tests of the threaded code"
dir=build-test-thread
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZWIRNEL_THREAD_SANITIZE=ON -DZWIRNEL_BENCH=OFF -DZWIRNEL_WERROR=ON
cmake --build "$dir" -j "$jobs" --target walk_test compare_test facts_test search_test report_test log_lines_test app_test
for program in walk/walk_test compare/compare_test facts/facts_test search/search_test report/report_test \
  log_lines/log_lines_test app/app_test; do
  TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan-suppressions.txt" \
    "$dir/tests/$program"
done

echo "=== fuzzing: every target, bounded"
scripts/fuzz.sh all 20
echo "=== second search: many random trees, bounded"
scripts/second_search_seeds.sh 25
