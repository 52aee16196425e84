#!/usr/bin/env bash
# Builds the Debian package of Zwirnel from a release build without tests or
# benchmarks, and checks it with lintian:
#
#   scripts/package.sh            writes build-package/zwirnel_<version>-1_<arch>.deb
#
# Installing it changes the machine, so that is a step of its own:
#
#   sudo apt install ./build-package/zwirnel_*.deb    # the program, in the menu too
#   sudo apt remove zwirnel                           # takes every file away again
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh package
# Debian's build flags with every hardening it offers (fortified functions,
# stack protection, relocations read-only and bound at start).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
rm -rf build-package
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DZWIRNEL_TESTS=OFF -DZWIRNEL_BENCH=OFF
cmake --build build-package -j "$(nproc)"
(cd build-package && cpack -G DEB)
package=$(ls build-package/zwirnel_*.deb)
lintian --fail-on error "$package"
echo "package: $package"
