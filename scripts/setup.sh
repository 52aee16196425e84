#!/usr/bin/env bash
# Installs with apt-get what Zwirnel needs, and nothing more than asked for:
#
#   scripts/setup.sh build     building and running (scripts/run.sh)
#   scripts/setup.sh package   that, and making and checking the Debian package (scripts/package.sh)
#   scripts/setup.sh test      everything: the tests, the checks, fuzzing and the benchmark (scripts/test.sh)
#   scripts/setup.sh --list build|package|test   prints the packages of that group alone, one a line
#
# Does nothing when everything asked for is there already.
set -euo pipefail

# Building the program and running it.
build=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-svg-dev qt6-translations-l10n libgl-dev libutf8proc-dev
       liblz4-dev libxxhash-dev)
# Making the Debian package and checking it (CPack finds the programs' libraries
# with file and dpkg-shlibdeps).
package=(dpkg-dev lintian file)
# The tests, the format and tidy checks, the sanitizers, fuzzing and the
# benchmark, beside the two groups above.
test=(clang clang-format clang-tidy libclang-rt-dev libgtest-dev libbenchmark-dev libxcb1-dev libfuse3-dev fuse3 tzdata
      util-linux man-db groff-base xvfb xauth fonts-dejavu-core openbox xdotool xclip strace at-spi2-core python3-pyatspi
      dbus-daemon x11-utils desktop-file-utils appstream shellcheck squashfs-tools erofs-utils exfatprogs exfat-fuse rsync
      zsh fish jq libglib2.0-bin gcovr)

if [ "${1:-}" = --list ]; then
  case ${2:-} in
    build) printf '%s\n' "${build[@]}" ;;
    package) printf '%s\n' "${package[@]}" ;;
    test) printf '%s\n' "${test[@]}" ;;
    *) echo "usage: scripts/setup.sh --list build|package|test" >&2; exit 2 ;;
  esac
  exit 0
fi
case ${1:-test} in
  build) packages=("${build[@]}") ;;
  package) packages=("${build[@]}" "${package[@]}") ;;
  test) packages=("${build[@]}" "${package[@]}" "${test[@]}") ;;
  *) echo "usage: scripts/setup.sh [build|package|test]" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
