#!/usr/bin/env bash
# Runs a program on an Xvfb screen of its own, without a window manager, and exits with
# its status; 77 (skipped) when Xvfb is not installed.
#
#   on_xvfb.sh PROGRAM [ARG...]
set -u

if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is not installed: skipped"
  exit 77
fi
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
# Xvfb writes the number of the display it chose once it accepts clients.
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(cat "$work/display")"
unset WAYLAND_DISPLAY
export SDL_VIDEODRIVER=x11
"$@"
