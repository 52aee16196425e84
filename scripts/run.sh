#!/usr/bin/env bash
# Builds Zwirnel and starts it. Arguments are passed to zwirnel-report.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DZWIRNEL_TESTS=OFF
cmake --build build -j "$(nproc)"
exec build/src/report/zwirnel-report "$@"
