#!/usr/bin/env bash
# Builds every test twice, plainly and under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs both builds' tests with CTest; runs
# the tests of the threaded code under ThreadSanitizer; fuzzes the settings
# file for 30 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

for variant in plain sanitize; do
  dir=build-test-$variant
  sanitize=OFF
  [ "$variant" = sanitize ] && sanitize=ON
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZWIRNEL_SANITIZE=$sanitize
  cmake --build "$dir" -j "$jobs"
  echo "=== tests: $variant build"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done

# The walk reads directories on a thread of its own: the tests of the code
# that runs it (the walk, the search, zwirnel-report) run once more under
# ThreadSanitizer.
echo "=== tests: ThreadSanitizer build, the tests of the threaded code"
dir=build-test-thread
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZWIRNEL_THREAD_SANITIZE=ON -DZWIRNEL_BENCH=OFF
cmake --build "$dir" -j "$jobs" --target walk_test search_test report_test
for program in walk/walk_test search/search_test report/report_test; do
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 "$dir/tests/$program"
done

echo "=== fuzzing: settings file, bounded"
scripts/fuzz.sh 30
