#!/usr/bin/env bash
# The program in a real X window: an Xvfb screen of 1920x1080, keys typed with xdotool,
# the window read back with xwd and compared pixel for pixel with the headless render
# of the same keys (window_compare).
#
#   window_test.sh MODE PATEDIT WINDOW_COMPARE X_CLOSE
#
# MODE  keys                moves, colour keys, z and Enter, then Esc ends the program
#       resize              the screen stays whole and centred as the window changes size
#       close               closing the window in the main loop ends the program
#       close-at-file-name  so does closing it while a file name is being typed
#       files               a prompt answered n, a save, an all-clear and a load back
#       additions           undo and redo, the pattern's moves, clicks and a drag of the
#                           mouse, and the '*' of unsaved changes in the title
#       drawing             the drawing tools: Shift, Ctrl and Ctrl+Shift drags, a middle
#                           click, the tools' keys with wrap and mirror on, and the modes
#                           in the title
#       tiles               F2's tiles window "patedit — tiles" shows 3 x 3 tiles as
#                           patedit-png --tile 3 draws them, following each change, and
#                           closes with F2 again or with its own close button
#       layout-us, -jp, -fr, -de  under that keyboard layout (setxkbmap), the number row
#                           typed by keycode gives colours 0-12 without Shift, each
#                           key on its own and after a dead key (fr, de), and letters
#                           go by what the layout types
# Every key typed is released at the end, and none may stay down. Exits with 77
# (skipped) when Xvfb is not installed. On a failure the capture and
# the expected screen are left in the current directory.
set -u

mode=$1 patedit=$2 compare=$3 xclose=$4

window_label=$mode
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/window_lib.sh"
for tool in xdotool xwd; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

app_pid=""
cleanup() {
  [ -n "$app_pid" ] && { kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; }
  xvfb_stop || exit 1
}
trap cleanup EXIT

xvfb_start "window.$mode"
work=$xvfb_work

case "$mode" in
  layout-*)
    command -v setxkbmap >/dev/null || { echo "FAIL: setxkbmap is not installed"; exit 1; }
    layout=${mode#layout-}
    has_layout() { setxkbmap -query | grep -q "^layout: *$layout\$"; }
    xvfb_keymap "^layout: *$layout\$" "$layout" || fail "cannot set the layout $layout"
    ;;
esac

# The program runs in a directory of its own, to see that it writes no file there.
mkdir "$work/run" "$work/replay"
# The headless editor saves and loads in a directory of its own.
window_replay=$work/replay
window_start

# Captures the window until it shows what the headless editor shows after the keys
# given (typed keys take a moment to arrive), for at most 10 seconds.
shows() {
  window_matches "$work/capture.xwd" "$@" && return 0
  window_keep "window_test-$mode" "$work/capture.xwd" "$@"
  return 1
}

# The window's point over screen pixel X,Y, at the window's scale and letterbox.
window_point() {
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local s=$((WIDTH / 640 < HEIGHT / 400 ? WIDTH / 640 : HEIGHT / 400))
  ((s < 1)) && s=1
  echo $(((WIDTH - 640 * s) / 2 + $1 * s + s / 2)) $(((HEIGHT - 400 * s) / 2 + $2 * s + s / 2))
}

# The mouse at screen pixel X,Y: KIND press or release (the primary button there),
# drag (moved there with it held), rpress (a click of the secondary button) or mpress
# (of the middle one). Each
# is added to `inputs`, the names window_compare replays.
pointer() {
  local kind=$1 wx wy
  read -r wx wy < <(window_point "$2" "$3")
  case $kind in
    press) xdotool mousemove --window "$window" "$wx" "$wy" mousedown 1 ;;
    drag) xdotool mousemove --window "$window" "$wx" "$wy" ;;
    release) xdotool mousemove --window "$window" "$wx" "$wy" mouseup 1 ;;
    rpress) xdotool mousemove --window "$window" "$wx" "$wy" click 3 ;;
    mpress) xdotool mousemove --window "$window" "$wx" "$wy" click 2 ;;
  esac || fail "xdotool could not $kind at $2,$3"
  inputs+=("$kind:$2,$3")
}

# A drag of the primary button from screen pixel X1,Y1 through the points after it,
# released at the last, with MODS held (as xdotool names them: shift, ctrl,
# ctrl+shift), added to `inputs` with TOOL, the name of the tool those modifiers make.
mod_drag() {
  local mods=$1 tool=$2 x y
  shift 2
  read -r x y < <(window_point "$1" "$2")
  local moves=(keydown "$mods" mousemove --window "$window" "$x" "$y" mousedown 1)
  inputs+=("press/$tool:$1,$2")
  shift 2
  while [ $# -gt 0 ]; do
    read -r x y < <(window_point "$1" "$2")
    moves+=(mousemove --window "$window" "$x" "$y")
    inputs+=("drag/$tool:$1,$2")
    [ $# -eq 2 ] && inputs+=("release/$tool:$1,$2")
    shift 2
  done
  xdotool "${moves[@]}" mouseup 1 keyup "$mods" || fail "xdotool could not drag with $mods"
}

# Types keys and adds them to `inputs`.
type_inputs() {
  type_keys "$@"
  inputs+=("$@")
}

# The window's title as X has it.
title_is() { [ "$(xdotool getwindowname "$window")" = "$1" ]; }

shows || fail "the first frame is not the empty pattern"

case "$mode" in
  keys)
    keys=(Right Right Down Return 3 z Return Down equal z Return Right backslash z z Return
          ctrl+l q Return P M w Return H K minus z z z Return ctrl+j ctrl+h 0 Return)
    type_keys "${keys[@]}"
    shows "${keys[@]}" || fail "the window differs from the headless render"
    type_keys Escape
    window_ends 0
    ;;
  resize)
    keys=(Right Down 5 z Return)
    type_keys "${keys[@]}"
    # At the top-left, so that every size stays on the screen and xwd sees it whole.
    xdotool windowmove --sync "$window" 0 0 || fail "cannot move the window"
    for size in "1000 700" "1700 1000" "640 400" "1280 800"; do
      xdotool windowsize --sync "$window" $size || fail "cannot resize to $size"
      shows "${keys[@]}" || fail "the window differs from the headless render at $size"
    done
    ;;
  close | close-at-file-name)
    keys=()
    [ "$mode" = close-at-file-name ] && keys=(Right s y a b period t x t)
    type_keys "${keys[@]}"
    shows "${keys[@]}" || fail "the window differs from the headless render"
    "$xclose" "$window" || fail "cannot close the window"
    window_ends 0
    [ -z "$(ls -A "$work/run")" ] || fail "files written: $(ls -A "$work/run")"
    ;;
  files)
    name=(a period p a t)
    keys=(Right 5 z Return Down w z z Return c n s y "${name[@]}" Return
          c y l y "${name[@]}" Return)
    type_keys "${keys[@]}"
    shows "${keys[@]}" || fail "the window differs from the headless render"
    cmp "$work/run/a.pat" "$work/replay/a.pat" || fail "the saved file differs from the headless save"
    type_keys Escape
    window_ends 0
    ;;
  additions)
    inputs=()
    # Paint (0,0) in colour 4, then press on cell (3,2) and drag right to (6,2) and
    # down to (6,5): one stroke. The middle of cell (col, row) is 140 + 24 col,
    # 19 + 24 row.
    type_inputs 5 Return
    within title_is "patedit — *" || fail "no unsaved mark in the title: $(xdotool getwindowname "$window")"
    pointer press 212 67
    pointer drag 284 67
    pointer release 284 139
    shows "${inputs[@]}" || fail "the drag differs from the headless render"
    # The secondary button picks up (0,0); a press beside the grid does nothing.
    pointer rpress 140 19
    pointer press 40 250
    pointer release 40 250
    type_inputs ctrl+z
    shows "${inputs[@]}" || fail "the undo of the stroke differs from the headless render"
    type_inputs ctrl+shift+z F3 ctrl+Right ctrl+Down F5 shift+F5 F4 ctrl+z ctrl+y Left ctrl+h
    shows "${inputs[@]}" || fail "the moves differ from the headless render"
    # Everything undone back to the empty pattern: the mark goes.
    type_inputs ctrl+z ctrl+z ctrl+z ctrl+z ctrl+z ctrl+z ctrl+z ctrl+z ctrl+z ctrl+z ctrl+z
    shows "${inputs[@]}" || fail "undoing it all differs from the headless render"
    within title_is "patedit" || fail "the title after undoing it all: $(xdotool getwindowname "$window")"
    # Ctrl+Z at the name line takes the name used before; the file named has the pattern.
    type_inputs 6 Return s y a period p a t Return Right Return
    within title_is "patedit — *a.pat" || fail "the title after a save and a change: $(xdotool getwindowname "$window")"
    type_inputs s y ctrl+z
    within title_is "patedit — a.pat" || fail "the title after saving with Ctrl+Z: $(xdotool getwindowname "$window")"
    shows "${inputs[@]}" || fail "the window differs from the headless render at the end"
    cmp "$work/run/a.pat" "$work/replay/a.pat" || fail "the saved file differs from the headless save"
    type_keys Escape
    window_ends 0
    ;;
  drawing)
    inputs=()
    # Colour 5 in style 2; a Shift drag from (0,0) by (5,8) to (9,3) draws a line, a Ctrl drag
    # from (1,5) to (5,8) a rectangle, Ctrl+Shift from (7,6) to (9,9) a filled one; in
    # colour 2 a middle click on (11,12) fills round them. The middle of cell (col, row)
    # is 140 + 24 col, 19 + 24 row.
    type_inputs 6 z z
    mod_drag shift line 140 19 260 211 356 91
    mod_drag ctrl rectangle 164 139 260 211
    mod_drag ctrl+shift filled-rectangle 308 163 356 235
    type_inputs 3
    pointer mpress 404 307
    shows "${inputs[@]}" || fail "the shapes differ from the headless render"
    # The modes, named in the title after the name.
    type_inputs F7
    within title_is "patedit — * (wrap)" || fail "the title with wrap: $(xdotool getwindowname "$window")"
    type_inputs F6 m Right Right Down Down
    within title_is "patedit — * (mark, wrap, mirror left-right)" ||
      fail "the title with the mark and mirror: $(xdotool getwindowname "$window")"
    shows "${inputs[@]}" || fail "the marked rectangle differs from the headless render"
    # The tools' keys, with wrap and mirror on: a rectangle, a copy and paste across the
    # edge, the previous style, a bucket, a half-tile shift, a cut.
    type_inputs 9 U m Left Left ctrl+c Right Right Right Right Right Right Right Right Right \
      Right Right Right ctrl+v a a Return b
    within title_is "patedit — * (wrap, mirror left-right)" ||
      fail "the title once the mark is gone: $(xdotool getwindowname "$window")"
    type_inputs ctrl+shift+Right ctrl+shift+Down F6 F6 F6 F7 m Down Down ctrl+x Up o
    within title_is "patedit — *" || fail "the title with every mode off: $(xdotool getwindowname "$window")"
    shows "${inputs[@]}" || fail "the tools' keys differ from the headless render"
    type_inputs ctrl+z ctrl+z ctrl+z
    shows "${inputs[@]}" || fail "the undos differ from the headless render"
    type_keys Escape
    window_ends 0
    ;;
  tiles)
    png_tool=$(dirname "$patedit")/patedit-png
    [ -x "$png_tool" ] || fail "no patedit-png beside patedit"
    type_keys F2
    tiles=$(timeout 20 xdotool search --sync --all --onlyvisible --pid "$app_pid" --name ' tiles$' | head -n1)
    [ -n "$tiles" ] || fail "no tiles window after F2"
    # Against patedit-png's picture of the same pattern, saved from the editor.
    tiles_show() {
      type_keys s y t period p a t Return
      within test -s "$work/run/t.pat" || fail "the pattern was not saved"
      "$png_tool" --tile 3 "$work/run/t.pat" "$work/tiles.png" || fail "patedit-png failed"
      rm "$work/run/t.pat"
      window=$tiles window_matches --tiles-png "$work/tiles.png" "$work/capture.xwd" && return 0
      cp "$work/capture.xwd" "$PWD/window_test-tiles.xwd"
      return 1
    }
    tiles_show || fail "the empty pattern's tiles differ from patedit-png's"
    type_keys 5 Return Right z z Return Down e z Return 9 z z z z z z z Right Return F5
    tiles_show || fail "the tiles differ from patedit-png's after painting and a turn"
    # A whole-number scale of the window, larger: 3 x 3 tiles at scale 2, in the
    # screen's corner, where xwd sees it whole.
    xdotool windowmove --sync "$tiles" 0 0 || fail "cannot move the tiles window"
    xdotool windowsize --sync "$tiles" 800 800 || fail "cannot resize the tiles window"
    tiles_show || fail "the tiles differ from patedit-png's at 800 x 800"
    type_keys F2
    within sh -c "! xdotool search --onlyvisible --name ' tiles\$' >/dev/null" ||
      fail "F2 did not close the tiles window"
    type_keys F2
    tiles=$(timeout 20 xdotool search --sync --all --onlyvisible --pid "$app_pid" --name ' tiles$' | head -n1)
    [ -n "$tiles" ] || fail "no tiles window after F2 again"
    tiles_show || fail "the tiles differ from patedit-png's when opened again"
    "$xclose" "$tiles" || fail "cannot close the tiles window"
    within sh -c "! xdotool search --onlyvisible --name ' tiles\$' >/dev/null" ||
      fail "the close button did not close the tiles window"
    window_alive || fail "closing the tiles window ended the editor"
    type_keys Escape
    window_ends 0
    ;;
  layout-*)
    # The number row by its X keycodes (evdev): 1 ... 0, the two keys right of 0, then
    # the yen key on JIS layouts and the backslash key on the others, whatever they
    # type there. Each colour goes into a cell of its own; 1 comes again at the end,
    # painting black over a coloured cell. Letters by keysym: on French layouts q and
    # w are where a and z are on US ones, on German ones z is where y is.
    row=(10 11 12 13 14 15 16 17 18 19 20 21)
    if [ "$mode" = layout-jp ]; then row+=(132); else row+=(51); fi
    names=(1 2 3 4 5 6 7 8 9 0 minus equal backslash)
    has_layout || fail "the layout is no longer $layout"
    # Each key of the row on its own: the status panel shows its colour at once,
    # with nothing after it to complete it.
    typed=() expected=()
    for i in "${!row[@]}"; do
      typed+=("${row[i]}")
      expected+=("${names[i]}")
      type_keys "${row[i]}"
      shows "${expected[@]}" || fail "keycode ${row[i]} alone does not give colour $i"
    done
    # A dead key, then a colour key: X's input method takes both presses as a compose
    # sequence, and the colour key still acts. German: the key right of ß (in the row,
    # it gives its own colour) and the one left of 1; French: the one right of P.
    # KEYCODE:NAME, NAME empty for a key that gives the editor nothing.
    case $layout in
      de) dead=(21:equal 13:4 12:3 21:equal 21:equal 15:6 49: 14:5 49: 21:equal 16:7) ;;
      fr) dead=(34: 10:1 34: 19:0 34: 20:minus) ;;
      *) dead=() ;;
    esac
    for step in "${dead[@]}"; do
      code=${step%%:*} name=${step#*:}
      typed+=("$code")
      [ -z "$name" ] || expected+=("$name")
      type_keys "$code"
      shows "${expected[@]}" || fail "keycode $code after ${typed[*]: -2:1} does not act"
    done
    typed+=(z) expected+=(z)
    for i in "${!row[@]}"; do
      typed+=("${row[i]}" Return Right)
      expected+=("${names[i]}" Return Right)
    done
    tail=(Down q Return Right w Return Right e z Return ctrl+k ctrl+h)
    typed+=(Left Left 10 Return "${tail[@]}")
    expected+=(Left Left 1 Return "${tail[@]}")
    type_keys "${typed[@]:$((${#row[@]} + ${#dead[@]}))}"
    shows "${expected[@]}" || fail "the window differs from the headless render"
    type_keys Escape
    window_ends 0
    ;;
  *)
    fail "unknown mode"
    ;;
esac
xvfb_release_keys || fail "a key stays down"
echo "PASS ($mode)"
