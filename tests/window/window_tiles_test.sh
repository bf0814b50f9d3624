#!/usr/bin/env bash
# The tiles window beside the editor's on a 1600 x 1000 screen, where a 1280 x 800
# editor leaves room for 2 x 2 tiles at scale 1 only once it moves: the tiles window
# covers neither the editor's window nor its grid, shows what patedit-png draws, and a
# click or a drag on it paints the cells it shows as on the grid. Keys typed right
# after F2 opens or closes it keep their Shift and Ctrl.
#
#   window_tiles_test.sh MODE PATEDIT WINDOW_COMPARE
#
# MODE  beside-wm      under openbox: the windows with their frames
#       beside-bare    without a window manager: the windows by their own places
#       fullscreen-wm  under openbox: F11 then F2, the tiles window over the full-screen
#                      editor's and showing its tiles; a second F11 lets it stack as before
#       modifiers      under openbox: F2 then Shift+F5, and F2 then Ctrl+Shift+Z, 2 ms
#                      apart, 10 rounds each, against the headless replay
# Every key typed is released at the end, and none may stay down. Exits with 77
# (skipped) when Xvfb is not installed. On a failure the capture and the expected
# screen are left in the current directory.
set -u

mode=$1 patedit=$2 compare=$3

window_label=tiles-$mode
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/window_lib.sh"
for tool in xdotool xwd xprop openbox; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

app_pid=""
cleanup() {
  [ -n "$app_pid" ] && { kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; }
  [ -n "$window_manager_pid" ] && { kill "$window_manager_pid"; wait "$window_manager_pid"; } 2>/dev/null
  xvfb_stop || exit 1
}
trap cleanup EXIT

xvfb_start "window.tiles-$mode" 1600x1000x24
work=$xvfb_work
[ "$mode" = beside-bare ] || window_manager_start

mkdir "$work/run" "$work/replay"
window_replay=$work/replay
window_start
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; }
within focused || fail "the editor's window has no focus"

inputs=()
shows() {
  window_matches "$work/capture.xwd" "${inputs[@]}" && return 0
  window_keep "window_tiles_test-$mode" "$work/capture.xwd" "${inputs[@]}"
  return 1
}
type_inputs() {
  xvfb_key --delay "${delay:-30}" "$@" || fail "xdotool could not type $*"
  inputs+=("$@")
}
tiles_window() {
  xdotool search --all --onlyvisible --pid "$app_pid" --name ' tiles$' 2>/dev/null | head -n1 >"$work/tiles"
  [ -s "$work/tiles" ]
}
no_tiles_window() { ! tiles_window; }

# X,Y,W,H of window $1 on the screen, with its frame (_NET_FRAME_EXTENTS) when it has one.
outer() {
  local X Y WIDTH HEIGHT SCREEN WINDOW l=0 r=0 t=0 b=0 extents
  eval "$(xdotool getwindowgeometry --shell "$1")"
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ' ')
  [ -n "$extents" ] && IFS=, read -r l r t b <<<"$extents"
  echo $((X - l)) $((Y - t)) $((WIDTH + l + r)) $((HEIGHT + t + b))
}
# Whether rectangles X1 Y1 W1 H1 and X2 Y2 W2 H2 overlap.
overlap() { (($1 < $5 + $7 && $5 < $1 + $3 && $2 < $6 + $8 && $6 < $2 + $4)); }
on_screen() { (($1 >= 0 && $2 >= 0 && $1 + $3 <= 1600 && $2 + $4 <= 1000)); }

# Whether window $1 is stacked above window $2 (_NET_CLIENT_LIST_STACKING, bottom first).
stacked_above() {
  local id at=0 a=0 b=0
  for id in $(xprop -root -notype _NET_CLIENT_LIST_STACKING 2>/dev/null | sed -n 's/.* # //p' | tr , ' '); do
    at=$((at + 1))
    (($id == $1)) && a=$at
    (($id == $2)) && b=$at
  done
  ((a && b && a > b))
}
full_screen() { xprop -id "$window" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN; }
windowed() { ! full_screen; }
# Whether window $1 is given as a transient of another (WM_TRANSIENT_FOR).
transient() { xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | grep -q 'window id'; }
not_transient() { ! transient "$1"; }

# Against patedit-png's picture of the same pattern, saved from the editor.
tiles_show() {
  type_inputs s y t period p a t Return
  within test -s "$work/run/t.pat" || fail "the pattern was not saved"
  "$(dirname "$patedit")/patedit-png" --tile 3 "$work/run/t.pat" "$work/tiles.png" ||
    fail "patedit-png failed"
  rm "$work/run/t.pat" "$work/replay/t.pat" 2>/dev/null
  window=$tiles window_matches --tiles-png "$work/tiles.png" "$work/capture.xwd" "${tiles_count:-2}" && return 0
  cp "$work/capture.xwd" "$PWD/window_tiles_test-$mode-tiles.xwd"
  return 1
}

# The mouse on the tiles window at its pixel X,Y (128 a tile), as on the grid: KIND
# press, drag, release or rpress.
tiles_pointer() {
  local kind=$1 wx=$(($2 * scale + scale / 2)) wy=$(($3 * scale + scale / 2))
  case $kind in
    press) xdotool mousemove --window "$tiles" "$wx" "$wy" mousedown 1 ;;
    drag) xdotool mousemove --window "$tiles" "$wx" "$wy" ;;
    release) xdotool mousemove --window "$tiles" "$wx" "$wy" mouseup 1 ;;
    rpress) xdotool mousemove --window "$tiles" "$wx" "$wy" click 3 ;;
  esac || fail "xdotool could not $kind at $2,$3 on the tiles"
  inputs+=("t$kind:$2,$3")
}

shows || fail "the first frame is not the empty pattern"

case "$mode" in
  beside-wm | beside-bare)
    type_inputs 5 Return F2
    within tiles_window || fail "no tiles window after F2"
    tiles=$(cat "$work/tiles")
    # The editor's window moves along; both stay on the screen, side by side.
    read -r ex ey ew eh < <(outer "$window")
    read -r tx ty tw th < <(outer "$tiles")
    eval "$(xdotool getwindowgeometry --shell "$tiles")"
    [ "$WIDTH" = 256 ] && [ "$HEIGHT" = 256 ] ||
      fail "the tiles window is ${WIDTH}x$HEIGHT, not 2 x 2 tiles at scale 1 (256x256)"
    scale=1
    on_screen "$ex" "$ey" "$ew" "$eh" || fail "the editor's window $ex,$ey ${ew}x$eh is off the screen"
    on_screen "$tx" "$ty" "$tw" "$th" || fail "the tiles window $tx,$ty ${tw}x$th is off the screen"
    ! overlap "$ex" "$ey" "$ew" "$eh" "$tx" "$ty" "$tw" "$th" ||
      fail "the tiles window $tx,$ty ${tw}x$th covers the editor's $ex,$ey ${ew}x$eh"
    # The whole editor's window shows the editor's screen alone: nothing over it.
    shows || fail "the editor's window differs from the headless render beside the tiles"
    tiles_show || fail "the tiles differ from patedit-png's"
    # A press on cell (3,2) of the first tile, a drag along row 5 from cell 14 across
    # the seam into the next tile's cells 0 and 1: the cells they show are painted,
    # one stroke, and the arrow ends at (1,5).
    tiles_pointer press 28 20
    tiles_pointer release 28 20
    type_inputs 9
    tiles_pointer press 116 44
    tiles_pointer drag 124 44
    tiles_pointer drag 132 44
    tiles_pointer release 140 44
    shows || fail "the clicks on the tiles differ from the headless render"
    # The secondary button picks up (3,2) on a tile right and below; its colour then
    # paints (3,3), and two undos take that and the drag away.
    tiles_pointer rpress 156 148
    type_inputs Down Return ctrl+z ctrl+z
    shows || fail "the pick-up and undo on the tiles differ from the headless render"
    tiles_show || fail "the tiles differ from patedit-png's after the clicks"
    type_inputs F2
    within no_tiles_window || fail "F2 did not close the tiles window"
    ;;
  fullscreen-wm)
    type_inputs 5 Return F11
    within full_screen || fail "F11 did not make the editor's window full screen"
    type_inputs F2
    within tiles_window || fail "no tiles window after F2 over the full-screen editor"
    tiles=$(cat "$work/tiles")
    within stacked_above "$tiles" "$window" ||
      fail "the tiles window is stacked beneath the full-screen editor's"
    # Its capture is what the screen shows there: the tiles, not the editor over them.
    tiles_show || fail "the tiles window over the full-screen editor does not show the tiles"
    # It stays open as full screen ends, and no longer held above the editor's window.
    type_inputs F11
    within windowed || fail "the second F11 did not end full screen"
    within not_transient "$tiles" || fail "the tiles window stays the editor's transient"
    tiles_window || fail "the tiles window closed as full screen ended"
    tiles_show || fail "the tiles differ from patedit-png's after full screen"
    type_inputs F2
    within no_tiles_window || fail "F2 did not close the tiles window"
    ;;
  modifiers)
    # A pattern that each turn and each undo or redo changes.
    type_inputs 5 Return Right Return Down 9 Return
    shows || fail "the window differs from the headless render"
    delay=2
    for round in 1 2 3 4 5 6 7 8 9 10; do
      type_inputs F2 shift+F5
      if ((round % 2)); then within tiles_window; else within no_tiles_window; fi ||
        fail "F2 did not open or close the tiles window in round $round"
      shows || fail "round $round of F2 then Shift+F5 differs from the headless render"
    done
    delay=30 type_inputs Return ctrl+z
    delay=2
    for round in 1 2 3 4 5 6 7 8 9 10; do
      type_inputs F2 ctrl+shift+z
      if ((round % 2)); then within tiles_window; else within no_tiles_window; fi ||
        fail "F2 did not open or close the tiles window in round $round"
      shows || fail "round $round of F2 then Ctrl+Shift+Z differs from the headless render"
      delay=30 type_inputs Right Return ctrl+z
      delay=2
    done
    ;;
  *)
    fail "unknown mode"
    ;;
esac
xvfb_key Escape
window_ends 0
xvfb_release_keys || fail "a key stays down"
echo "PASS (tiles-$mode)"
