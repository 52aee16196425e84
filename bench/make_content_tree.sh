#!/usr/bin/env bash
# Makes a tree whose groups of same-named files hold large files, for
# measuring zwirnel-report --content against a duplicate finder:
#
#   bench/make_content_tree.sh DIR [GROUPS] [MIB]
#
# GROUPS groups (default 600) of three files of MIB MiB each (default 2),
# in the folders a, b and c: in every third group all three are the same,
# in the next the third differs only in its last byte, in the next only in
# its first.
set -euo pipefail
dir=$1 groups=${2:-600} mib=${3:-2}
mkdir -p "$dir/a" "$dir/b" "$dir/c"
flip() {  # flips one byte of file $1 at offset $2
  local byte
  byte=$(od -An -tu1 -j "$2" -N1 "$1" | tr -d ' ')
  printf '%b' "$(printf '\\%03o' $(((byte + 1) % 256)))" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}
for ((group = 0; group < groups; group++)); do
  name=datei_$group.bin
  head -c "$((mib << 20))" /dev/urandom >"$dir/a/$name"
  cp "$dir/a/$name" "$dir/b/$name"
  cp "$dir/a/$name" "$dir/c/$name"
  case $((group % 3)) in
    1) flip "$dir/c/$name" $(((mib << 20) - 1)) ;;
    2) flip "$dir/c/$name" 0 ;;
  esac
done
