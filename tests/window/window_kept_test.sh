#!/bin/bash
# Nothing unsaved is lost on the way out of the window, tried as it was found: the
# editor ends with unsaved changes, a second start says in its title that the pattern
# was kept, and Ctrl+R brings it back drawn as a load draws it.
#
#   window_kept_test.sh MODE PATEDIT WINDOW_COMPARE X_CLOSE
#
# MODE is how the first run ends:
#       esc        Esc; after Ctrl+R and a save, an end keeps nothing
#       close      the window's close button, with a file name half typed, which the
#                  name line's Ctrl+Z takes after Ctrl+R
#       sigterm, sighup, sigint   that signal
#       sigint-asked  SIGINT while the tiles window is open and the save's y/n question
#                  waits
#       sigterm-sdl-unhandled  SIGTERM with SDL_NO_SIGNAL_HANDLERS=1 in the environment,
#                  which asks SDL to catch no signals
#       x-ends     the X server goes, as when the session ends
#       x-ends-bus the same with a session bus, where the window waits in SDL's own wait
#       x-ends-tiles the same with the tiles window open
# or   deep-path   a file named at the start by a 300-byte absolute path, as a file
#                  manager passes it (Exec=patedit %f), loads and saves back
# The state folder (XDG_STATE_HOME) is the scratch one xvfb.sh gives. Exits with 77
# (skipped) when Xvfb is not installed.
set -u

mode=$1 patedit=$2 compare=$3 xclose=$4

window_label=kept-$mode
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/window_lib.sh"
for tool in xdotool xwd; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

app_pid=""
bus_pid=""
cleanup() {
  [ -n "$app_pid" ] && { kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; }
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
  xvfb_stop || exit 1
}
trap cleanup EXIT

xvfb_start "window-kept.$mode"
work=$xvfb_work
mkdir "$work/run" "$work/replay"
window_replay=$work/replay
kept=$XDG_STATE_HOME/patedit/unsaved.pat
kept_title='an unsaved pattern was kept: Ctrl\+R brings it back'
if [ "$mode" = x-ends-bus ]; then
  command -v dbus-daemon >/dev/null || { echo "dbus-daemon is not installed: skipped"; exit 77; }
  # Its socket in the scratch folder, as all the test writes.
  bus=$(dbus-daemon --session --fork --address="unix:path=$xvfb_work/bus" --print-address=1 \
    --print-pid=1) ||
    { echo "no session bus: skipped"; exit 77; }
  export DBUS_SESSION_BUS_ADDRESS=$(echo "$bus" | sed -n 1p)
  bus_pid=$(echo "$bus" | sed -n 2p)
fi

shows() {
  window_matches "$work/capture.xwd" "$@" && return 0
  window_keep "window_kept_test-$mode" "$work/capture.xwd" "$@"
  return 1
}

title() { xdotool getwindowname "$window"; }
title_matches() { title | grep -Eq "$1"; }
title_becomes() {
  within title_matches "$1" && return 0
  echo "title: $(title)"
  return 1
}

if [ "$mode" = deep-path ]; then
  deep=$work/run
  for part in d e f; do deep=$deep/$(printf "$part%.0s" $(seq 100)); done
  mkdir -p "$deep" || fail "cannot make the deep folder"
  name=$deep/tiles.pat
  [ ${#name} -ge 300 ] || fail "the path is ${#name} bytes"
  printf '16 9 1 ' >"$name"
  cp "$name" "$work/replay/tiles.pat"
  window_start "$name"
  title_becomes "^patedit — $name\$" || fail "the deep path is not in the title"
  shows l y t i l e s period p a t Return || fail "the file is not loaded"
  type_keys Down 5 z Return s y ctrl+z
  title_becomes "^patedit — $name\$" || fail "not saved back"
  grep -q '^16 9 1 4 1 ' "$name" || fail "the cell painted is not saved: $(head -c 20 "$name")"
  type_keys Escape
  window_ends 0
  [ ! -e "$kept" ] || fail "an end with nothing unsaved kept a pattern"
  exit 0
fi

# The first run: a few cells painted, never saved.
if [ "$mode" = sigterm-sdl-unhandled ]; then
  SDL_NO_SIGNAL_HANDLERS=1 window_start
else
  window_start
fi
shows || fail "the first frame is not the empty pattern"
keys=(Right 5 z Return Down w z Return Left)
type_keys "${keys[@]}"
[ "$mode" = close ] && type_keys s y a b c
if [ "$mode" = sigint-asked ] || [ "$mode" = x-ends-tiles ]; then
  type_keys F2
  within sh -c "xdotool search --onlyvisible --pid $app_pid --name ' tiles\$' | grep -q ." ||
    fail "no tiles window after F2"
fi
if [ "$mode" = sigint-asked ]; then
  xdotool windowfocus --sync "$window" || fail "cannot focus the window"
  type_keys s
  shows "${keys[@]}" F2 s || fail "the save's question is not asked"
fi
title_becomes '^patedit — \*$' || fail "no unsaved mark"
case "$mode" in
  esc) type_keys Escape ;;
  close) "$xclose" "$window" || fail "cannot close the window" ;;
  sigterm | sigterm-sdl-unhandled) kill -TERM "$app_pid" ;;
  sighup) kill -HUP "$app_pid" ;;
  sigint | sigint-asked) kill -INT "$app_pid" ;;
  x-ends | x-ends-bus | x-ends-tiles)
    kill "$xvfb_pid" && wait "$xvfb_pid"
    xvfb_pid=""
    ;;
esac
window_ends 0
[ -f "$kept" ] || fail "nothing kept in $kept: $(ls -AR "$XDG_STATE_HOME")"
[ "$(stat -c %a "$XDG_STATE_HOME/patedit")" = 700 ] || fail "the state folder is open to others"
[ -z "$(ls -A "$work/run")" ] || fail "files written: $(ls -A "$work/run")"
[ -z "$(ls -A "$XDG_STATE_HOME/patedit" | grep -v '^unsaved\.pat$')" ] ||
  fail "files beside the kept one: $(ls -A "$XDG_STATE_HOME/patedit")"

if [[ $mode == x-ends* ]]; then
  # A new X server for the second start, on the same scratch folders.
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display2" \
    >"$work/xvfb2.log" 2>&1 &
  xvfb_pid=$!
  within_tries=200 within test -s "$work/display2" || fail "the second Xvfb did not start"
  export DISPLAY=":$(cat "$work/display2")"
fi

# The second run: the title says so; Ctrl+R draws the pattern as a load of it would.
window_start
title_becomes "^patedit — $kept_title\$" || fail "the title does not say a pattern was kept"
cp "$kept" "$work/replay/kept.pat"
type_keys ctrl+r
shows l y k e p t period p a t Return || fail "Ctrl+R does not show the kept pattern"
title_becomes '^patedit — \*$' || fail "the title after Ctrl+R is not the unsaved mark"
[ ! -e "$kept" ] || fail "the kept copy stays after Ctrl+R"
# Undone and done again, as one step.
type_keys ctrl+z
shows || fail "Ctrl+Z after Ctrl+R is not the empty pattern"
type_keys ctrl+y
shows l y k e p t period p a t Return || fail "Ctrl+Y does not bring the kept pattern again"

case "$mode" in
  esc)
    # A save, then an end with nothing unsaved: nothing is kept.
    type_keys s y s a v e d period p a t Return
    title_becomes '^patedit — saved\.pat$' || fail "not saved"
    type_keys Escape
    window_ends 0
    [ ! -e "$kept" ] || fail "an end with nothing unsaved kept a pattern"
    ;;
  close)
    # The name half typed at the end is the one the name line's Ctrl+Z takes.
    type_keys s y ctrl+z
    title_becomes '^patedit — abc$' || fail "Ctrl+Z at the name line did not take abc"
    cmp -s <(head -c 40 "$work/run/abc") <(head -c 40 "$work/replay/kept.pat") ||
      fail "abc does not hold the kept pattern"
    type_keys Escape
    window_ends 0
    ;;
  *)
    # Still unsaved: a newer end keeps it again.
    type_keys Escape
    window_ends 0
    [ -f "$kept" ] || fail "the pattern brought back and unsaved was not kept again"
    ;;
esac
