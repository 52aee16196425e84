#!/usr/bin/env bash
# What a screen reader gets from the real program: runs it with Qt's
# accessibility on, in a private D-Bus session with the AT-SPI bus, and reads
# it with pyatspi (accessibility_test.py). Run inside scripts/with-x-server.sh.
# Exit status 77 (skipped) where the AT-SPI bus or pyatspi is missing.
#
#   accessibility_test.sh PROGRAM GATED_DIRECTORY_LIBRARY
set -euo pipefail
program=$1
gated=$2
here=$(dirname "$0")
launcher=/usr/libexec/at-spi-bus-launcher
if ! [ -x "$launcher" ] || ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
  echo "AT-SPI or pyatspi missing"
  exit 77
fi
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then exec dbus-run-session -- "$0" "$@"; fi

work=$(mktemp -d)
pids=()
stop() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap stop EXIT
mkdir -p "$work/baum/a" "$work/baum/b" "$work/baum/langsam"
: >"$work/baum/a/gleich.txt"
: >"$work/baum/b/Gleich.txt"
: >"$work/baum/langsam/gleich.txt"
printf '%s\r\n' "$work/baum/langsam" "$work/baum" >"$work/zwirnel.SRC"
cp "$program" "$work/zwirnel"
printf '#!/bin/sh\necho "$@" >> %s\n' "$work/opened.txt" >"$work/browser.sh"
chmod +x "$work/browser.sh"

"$launcher" --launch-immediately >/dev/null 2>&1 &
pids+=($!)
# Reading the folder "langsam" waits while the file "$ZWIRNEL_GATE" exists.
# A program built with AddressSanitizer takes the preloaded library after its
# own runtime.
export ZWIRNEL_GATE="$work/gate"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 BROWSER="$work/browser.sh" XDG_DATA_HOME="$work/daten" LD_PRELOAD="$gated" \
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" \
  ZWIRNEL_GATED_DIRECTORY="$work/baum/langsam" "$work/zwirnel" 2>/dev/null &
pids+=($!)
/usr/bin/python3 "$here/accessibility_test.py" "$work/opened.txt"
