#!/usr/bin/env bash
# Builds Zwirnel and starts the desktop program. Needs a desktop session
# (an X11 or Wayland display).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DZWIRNEL_TESTS=OFF
cmake --build build -j "$(nproc)"
exec build/src/app/zwirnel
