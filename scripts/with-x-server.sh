#!/usr/bin/env bash
# Runs a command on a real X server with a window manager: starts Xvfb on a
# free display number and openbox on it, runs the command with DISPLAY set
# and the xcb platform, and stops both by their pids, whatever the command
# does.
#
#   scripts/with-x-server.sh COMMAND [ARGUMENT...]
set -euo pipefail
work=$(mktemp -d)
xvfb_pid="" openbox_pid=""
stop() {
  if [ -n "$openbox_pid" ]; then kill "$openbox_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap stop EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
DISPLAY=":$(cat "$work/display")"
export DISPLAY

openbox --sm-disable >"$work/openbox.log" 2>&1 &
openbox_pid=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done

export QT_QPA_PLATFORM=xcb
"$@"
