#!/usr/bin/env bash
# Installs with apt-get what building, testing and running Zwirnel needs.
# Does nothing when everything is there already.
set -euo pipefail

packages=(cmake ninja-build g++ clang clang-format clang-tidy libclang-rt-dev qt6-base-dev qt6-svg-dev qt6-translations-l10n libgl-dev libgtest-dev libbenchmark-dev libutf8proc-dev liblz4-dev libxcb1-dev libxxhash-dev libfuse3-dev fuse3 tzdata pkg-config
          util-linux man-db groff-base xvfb xauth fonts-dejavu-core openbox xdotool xclip strace at-spi2-core python3-pyatspi dbus-daemon x11-utils desktop-file-utils appstream dpkg-dev lintian shellcheck
          squashfs-tools erofs-utils exfatprogs exfat-fuse rsync)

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
