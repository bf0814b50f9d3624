#!/usr/bin/env bash
# The window at the edges of what the machine gives: a size it cannot draw, and a
# desktop without a session bus. Each mode runs on an Xvfb screen of its own.
#
#   window_edges.sh MODE PATEDIT WINDOW_COMPARE
#
# MODE  huge            resized to 30000 x 30000, more than SDL gives a surface for, the
#                       editor lives on, goes back to its size and shows every key
#       memory-limit    the same at 8000 x 8000 with the address space limited to 200 MB
#       no-session-bus  without a session bus, the editor leaves no process behind it:
#                       its session holds the same processes before it starts and after
#                       it ended
# Exits with 77 (skipped) when Xvfb is not installed.
set -u

mode=$1 patedit=$2 compare=$3

# The leftovers are counted in a session of the test's own.
if [ "$mode" = no-session-bus ] && [ "$(ps -o sid= -p $$ | tr -d ' ')" != $$ ]; then
  exec setsid -w bash "$0" "$@"
fi

# Under AddressSanitizer a failed allocation is SDL's to handle, as it is without, and
# no address space limit leaves room for the sanitizer's shadow memory.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}allocator_may_return_null=1"
if [ "$mode" = memory-limit ] && grep -q __asan_init "$patedit"; then
  echo "built with AddressSanitizer, which cannot start in 200 MB of address space: skipped"
  exit 77
fi

for tool in xdotool xwd prlimit; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

# A screen, home and runtime directory of the test's own; no session bus.
window_label=$mode window_watch=1
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/window_lib.sh"
app_pid=""
typed=()
cleanup() {
  [ -n "$app_pid" ] && { kill -KILL "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; }
  xvfb_stop || exit 1
}
trap cleanup EXIT
xvfb_start "window_edges-$mode"
work=$xvfb_work
mkdir -p "$work/run"

# The processes of this session other than the one asking (and its pipeline).
session_processes() {
  ps -e -o pid=,sid=,comm= |
    awk -v sid=$$ '$2 == sid && $3 != "ps" && $3 != "awk" && $3 != "sort" {print $1, $3}' | sort
}
[ "$mode" = no-session-bus ] && session_processes >"$work/before"

case "$mode" in
  memory-limit) limit=(prlimit --as=$((200 * 1024 * 1024))) ;;
  *) limit=() ;;
esac
(cd "$work/run" && exec "${limit[@]}" "$patedit") >"$work/out" 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$app_pid" --name '^patedit$' | head -n1)
[ -n "$window" ] || fail "no patedit window"
xdotool windowmove --sync "$window" 0 0 || fail "cannot move the window"
xdotool windowfocus --sync "$window" || fail "cannot focus the window"

type_keys() {
  typed+=("$@")
  xvfb_key --delay 30 "$@" || fail "xdotool could not type $*"
}
# Captures the window until it shows what the headless editor shows after the keys
# typed so far, for at most 10 seconds.
shows() {
  window_matches "$work/capture.xwd" "${typed[@]}"
  case $? in
    0) return 0 ;;
    2) fail "patedit ended" ;;
  esac
  return 1
}
size() { xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}'; }
ends() {
  type_keys Escape
  window_ends 0
}

type_keys Right Down 5 z Return
shows || fail "the window differs from the headless render"

case "$mode" in
  huge | memory-limit)
    [ "$mode" = huge ] && big="30000 30000" || big="8000 8000"
    start=$(size)
    xdotool windowsize "$window" $big || fail "cannot resize to $big"
    back() { window_alive && [ "$(size)" = "$start" ]; }
    within back || { window_alive || fail "patedit ended at $big"; fail "the window is $(size), not back at $start after $big"; }
    type_keys Right Return
    shows || fail "the window differs from the headless render after $big"
    ends
    ;;
  no-session-bus)
    ends
    sleep 0.5  # a bus's launcher would now have told its daemon where to listen
    session_processes >"$work/after"
    if ! cmp -s "$work/before" "$work/after"; then
      echo "before: $(tr '\n' ' ' <"$work/before")"
      echo "after:  $(tr '\n' ' ' <"$work/after")"
      fail "processes left behind: $(comm -13 "$work/before" "$work/after" | tr '\n' ' ')"
    fi
    # The cells painted and never saved are kept, as on every way out; nothing else.
    [ -f "$XDG_STATE_HOME/patedit/unsaved.pat" ] || fail "the unsaved pattern was not kept"
    left=$(find "$HOME" -type f ! -path "$XDG_STATE_HOME/patedit/unsaved.pat")
    [ -z "$left" ] || fail "files left in the home directory: $(echo $left)"
    command -v dbus-launch >/dev/null || echo "(dbus-launch is not installed: nothing could start a bus)"
    ;;
  *) fail "unknown mode" ;;
esac
echo "PASS ($mode)"
