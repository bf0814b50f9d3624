#!/usr/bin/env bash
# What the window does beside the editor, under Xvfb with keys typed by xdotool; the
# window is read back with xwd and compared with the headless render (window_compare).
#
#   window_desktop_test.sh MODE PATEDIT WINDOW_COMPARE X_WINDOW_ICON PATEDIT_PNG ICON_PAT
#
# MODE  title        "patedit", then "patedit — NAME" after a save and after a load; a
#                    load that finds no file leaves it
#       title-start  `patedit FILE` names FILE in the title from the start
#       key-card     F1 shows the key card over the screen; the next key only closes it;
#                    the editor sees neither
#       screenshot   F12 writes the screen as an indexed PNG into $XDG_PICTURES_DIR, the
#                    title says where for a few seconds; the editor never sees F12
#       screenshot-fails  with the working directory gone, the title says why not
#       pattern-picture   Shift+F12 writes the pattern into $XDG_PICTURES_DIR as patedit-png
#                    draws it by default, byte for byte; the title says where; the screen
#                    stays as it was
#       fullscreen-bare   F11 with no window manager is refused in the title, and the
#                    screen stays whole and centred
#       compose      Compose s s (X's own input method) opens no save prompt, and Compose x x
#                    types × at the file name, after a Backspace too
#       palette      with --palette, the window and F12's picture show its colours, the
#                    saved file keeps the colour numbers; a bad palette file is refused
#                    before any window opens, naming the line
#       palette-short  with a palette of 4 colours, the window shows them for colours 0-3
#                    and the editor's own for the rest, as stderr says
#       ibus         a real input method, IBus with Anthy, at the file name: the composing
#                    text shows at the text cursor; commits after Backspace and Enter
#                    are kept; skipped when IBus, Anthy or a session bus cannot be had
#       icon         the window's icon is ICON_PAT as patedit-png draws it, 4 pixels a cell
# Exits with 77 (skipped) when Xvfb is not installed.
set -u

mode=$1 patedit=$2 compare=$3 window_icon=$4 patedit_png=$5 icon_pat=$6
here=$(cd "$(dirname "$0")" && pwd)

window_label=$mode
. "$here/xvfb.sh"
. "$here/window_lib.sh"

app_pid=""
ibus_pid=""
bus_pid=""
cleanup() {
  [ -n "$app_pid" ] && { kill "$app_pid"; wait "$app_pid"; } 2>/dev/null
  [ -n "$ibus_pid" ] && { kill "$ibus_pid"; wait "$ibus_pid"; } 2>/dev/null
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
  xvfb_stop || exit 1
}
trap cleanup EXIT
for tool in xdotool xwd xprop; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

xvfb_start "window-desktop.$mode"
work=$xvfb_work
mkdir -p "$work/run" "$work/replay" "$work/pictures"
window_replay=$work/replay
unset XDG_PICTURES_DIR

args=()
case "$mode" in
  palette)
    # Every colour another: the numbers reversed and tinted, so that none stays as it was.
    {
      echo "GIMP Palette"
      echo "Name: test"
      for i in $(seq 0 15); do echo "$((255 - i * 16)) $((i * 8)) $((i * 5 + 3)) c$i"; done
    } >"$work/test.gpl"
    printf 'GIMP Palette\n0 0 0\n1 2 300\n' >"$work/bad.gpl"
    timeout 20 "$patedit" --palette "$work/bad.gpl" >"$work/bad.out" 2>&1
    status=$?
    [ "$status" -eq 1 ] || fail "a bad palette file gave status $status"
    grep -q "bad.gpl.*line 3" "$work/bad.out" || fail "no line in: $(cat "$work/bad.out")"
    args=(--palette "$work/test.gpl")
    export XDG_PICTURES_DIR="$work/pictures"
    ;;
  palette-short)
    printf 'GIMP Palette\nName: greens\n15 56 15\n48 98 48\n139 172 15\n155 188 15\n' >"$work/four.gpl"
    args=(--palette "$work/four.gpl")
    ;;
  ibus)
    for tool in dbus-daemon ibus-daemon ibus; do
      command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
    done
    [ -e /usr/share/ibus/component/anthy.xml ] || { echo "ibus-anthy is not installed: skipped"; exit 77; }
    # Anthy is Python with the system's gi module: the system's Python first.
    export PATH="/usr/bin:/bin:$PATH"
    export LC_ALL=C.UTF-8 GSETTINGS_BACKEND=memory
    # Anthy keeps its history under the home of the user's passwd entry, whatever $HOME
    # says: IBus and Anthy see a passwd entry with the scratch home (nss_wrapper).
    nss_wrapper=$(ls /usr/lib/*/libnss_wrapper.so 2>/dev/null | head -n1)
    [ -n "$nss_wrapper" ] || { echo "libnss-wrapper is not installed: skipped"; exit 77; }
    getent passwd "$(id -u)" | awk -F: -v OFS=: -v home="$HOME" '{ $6 = home; print }' \
      >"$work/passwd"
    getent group "$(id -g)" >"$work/group"
    # A session bus of the test's own, so that IBus stays out of the user's session.
    bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) ||
      { echo "no session bus: skipped"; exit 77; }
    export DBUS_SESSION_BUS_ADDRESS=$(echo "$bus" | sed -n 1p)
    bus_pid=$(echo "$bus" | sed -n 2p)
    LD_PRELOAD=$nss_wrapper NSS_WRAPPER_PASSWD=$work/passwd NSS_WRAPPER_GROUP=$work/group \
      ibus-daemon --panel=disable --xim=false --replace >"$work/ibus.log" 2>&1 &
    ibus_pid=$!
    anthy_on() { ibus engine anthy >/dev/null 2>&1; }
    within anthy_on || :  # the check below says what came of it
    [ "$(ibus engine 2>/dev/null)" = anthy ] || { cat "$work/ibus.log"; echo "no Anthy engine: skipped"; exit 77; }
    export SDL_IM_MODULE=ibus
    ;;
  title-start)
    cp "$icon_pat" "$work/run/start.pat" || fail "cannot copy a pattern"
    args=(start.pat)
    ;;
  compose)
    command -v setxkbmap >/dev/null || fail "setxkbmap is not installed"
    xvfb_keymap "^options:.*compose:ralt" us -option compose:ralt ||
      fail "cannot set a compose key"
    # X's compose tables are by locale; C.UTF-8 has one.
    export LC_ALL=C.UTF-8
    ;;
  screenshot | pattern-picture)
    export XDG_PICTURES_DIR="$work/pictures"
    ;;
esac

window_start "${args[@]}"

# Captures the window until window_compare (with the options and keys given) says it
# matches, for at most 10 seconds.
shows() { window_matches "$@"; }
window_shows() {
  local options=()
  while [ $# -gt 0 ] && [[ $1 == --* ]]; do
    if [ "$1" = --palette ] || [ "$1" = --preedit ]; then
      options+=("$1" "$2")
      shift
    else
      options+=("$1")
    fi
    shift
  done
  shows "${options[@]}" "$work/capture.xwd" "$@"
}

# The window's title as the bytes the window set (UTF-8), whatever the locale: xprop
# prints text in the caller's locale, and escapes UTF-8 outside a UTF-8 one, so it
# prints the bytes in hex here instead.
title() {
  local hex
  hex=$(xprop -id "$window" -notype -f _NET_WM_NAME 8x _NET_WM_NAME |
    sed -n 's/^_NET_WM_NAME = //p')
  # shellcheck disable=SC2059
  printf "$(printf '%s' "$hex" | sed 's/0x/\\x/g; s/, //g')"
}

# Waits at most 10 seconds for the title to match the extended regular expression.
title_becomes() {
  within title_matches "$1" && return 0
  echo "title: $(title)"
  return 1
}

title_matches() { title | grep -Eq "$1"; }

if [ "$mode" = title-start ]; then
  title_becomes '^patedit — start\.pat$' || fail "the file named at start is not in the title"
elif [ "$mode" = palette ]; then
  window_shows --palette "$work/test.gpl" || fail "the first frame is not in the palette's colours"
elif [ "$mode" = palette-short ]; then
  window_shows --palette "$work/four.gpl" || fail "the first frame is not in the palette's colours"
else
  window_shows || fail "the first frame is not the empty pattern"
fi
[ "$mode" = title-start ] || [ "$(title)" = "patedit" ] || fail "the title at start is '$(title)'"

case "$mode" in
  title)
    keys=(Right 5 z Return s y a period p a t Return)
    type_keys "${keys[@]}"
    title_becomes '^patedit — a\.pat$' || fail "no file name in the title after the save"
    [ -f "$work/run/a.pat" ] || fail "nothing saved"
    # A load that finds no file leaves the title as it was; one that loads changes it.
    cp "$work/run/a.pat" "$work/run/b.pat"
    more=(l y n o period p a t Return)
    type_keys "${more[@]}"
    window_shows "${keys[@]}" "${more[@]}" || fail "the window differs after NO FILE"
    [ "$(title)" = "patedit — a.pat" ] || fail "the title after NO FILE is '$(title)'"
    last=(space l y b period p a t Return)
    type_keys "${last[@]}"
    title_becomes '^patedit — b\.pat$' || fail "no file name in the title after the load"
    ;;
  key-card)
    keys=(Right Down 5 z Return)
    type_keys "${keys[@]}" F1
    window_shows --key-card "${keys[@]}" || fail "the key card is not shown over the screen"
    # The key that closes the card does nothing else; F1 reached the editor neither.
    type_keys s
    window_shows "${keys[@]}" || fail "the screen is not back as it was after the card"
    type_keys F1 Escape
    window_shows "${keys[@]}" || fail "Esc after F1 did more than close the card"
    # F1 held down for 1.2 s, as a user holds it: its repeats do not close the card it opened.
    xdotool keydown F1 sleep 1.2 keyup F1 || fail "xdotool cannot hold F1"
    window_shows --key-card "${keys[@]}" || fail "the card is not shown while F1 is held"
    type_keys F1 c
    window_shows "${keys[@]}" c || fail "keys after the card do not reach the editor"
    type_keys n
    ;;
  screenshot)
    keys=(Right Right 7 z z Return Down 3 Return)
    type_keys "${keys[@]}" F12
    title_becomes "^patedit — screenshot saved to $work/pictures/patedit-[0-9]{8}-[0-9]{6}\\.png\$" ||
      fail "the title does not say where the picture went"
    picture=$(title | sed 's/^patedit — screenshot saved to //')
    [ -f "$picture" ] || fail "no picture at $picture"
    shows --png "$picture" "${keys[@]}" || fail "the picture is not the screen"
    [ "$(ls -A "$work/pictures" | wc -l)" -eq 1 ] || fail "files left: $(ls -A "$work/pictures")"
    [ -z "$(ls -A "$work/run")" ] || fail "files in the working directory: $(ls -A "$work/run")"
    window_shows "${keys[@]}" || fail "F12 reached the editor"
    # The painted pattern, never saved, has the unsaved mark.
    title_becomes '^patedit — \*$' || fail "the note stays in the title"
    ;;
  pattern-picture)
    keys=(Right Right 7 z z Return Down 3 Return Right q z z z z z z z z z z z z Return)
    type_keys "${keys[@]}" shift+F12
    title_becomes "^patedit — pattern picture saved to $work/pictures/patedit-[0-9]{8}-[0-9]{6}\\.png\$" ||
      fail "the title does not say where the picture went"
    picture=$(title | sed 's/^patedit — pattern picture saved to //')
    [ -f "$picture" ] || fail "no picture at $picture"
    [ "$(ls -A "$work/pictures" | wc -l)" -eq 1 ] || fail "files left: $(ls -A "$work/pictures")"
    window_shows "${keys[@]}" || fail "Shift+F12 changed the screen"
    # The same pattern saved, and drawn by patedit-png: the same bytes.
    type_keys s y p period p a t Return
    within test -s "$work/run/p.pat" || fail "the pattern was not saved"
    "$patedit_png" "$work/run/p.pat" "$work/expected.png" || fail "patedit-png failed"
    cmp "$picture" "$work/expected.png" || fail "the picture is not patedit-png's of the pattern"
    ;;
  screenshot-fails)
    rmdir "$work/run" || fail "cannot remove the working directory"
    type_keys F12
    title_becomes '^patedit — screenshot not saved: No such file or directory$' ||
      fail "the title does not say that the picture was not saved"
    window_shows || fail "the window changed"
    ;;
  fullscreen-bare)
    keys=(Right 5 z Return)
    type_keys "${keys[@]}" F11
    title_becomes '^patedit — full screen needs a window manager$' || fail "F11 is not refused"
    window_shows "${keys[@]}" || fail "the screen is not whole and centred after F11"
    type_keys Down Return
    window_shows "${keys[@]}" Down Return || fail "keys after F11 are lost"
    ;;
  compose)
    type_keys Right Multi_key s s
    # ß is no command: the save prompt must not open.
    window_shows Right || fail "Compose s s acted as a command"
    # × (Compose x x) has a Shift-JIS code, so the file name keeps it.
    name=(s y a b BackSpace Multi_key x x period p a t Return)
    type_keys "${name[@]}"
    within test -f "$work/run/a×.pat" || fail "no file a×.pat: $(ls -A "$work/run")"
    title_becomes '^patedit — a×\.pat$' || fail "the title does not name a×.pat"
    ;;
  title-start)
    ;;
  palette)
    keys=(Right 5 z Return Down w z z Return Right 0 Return s y a period p a t Return)
    type_keys "${keys[@]}" F12
    window_shows --palette "$work/test.gpl" "${keys[@]}" || fail "the window is not in the palette"
    title_becomes "^patedit — screenshot saved to " || fail "no picture taken"
    picture=$(ls "$work/pictures"/patedit-*.png)
    shows --palette "$work/test.gpl" --png "$picture" "${keys[@]}" ||
      fail "the picture is not the screen in the palette's colours"
    cmp "$work/run/a.pat" "$work/replay/a.pat" || fail "the saved colour numbers changed"
    ;;
  palette-short)
    keys=(Right 2 z Return Right 4 Return Right 5 Return Down q Return)
    type_keys "${keys[@]}"
    window_shows --palette "$work/four.gpl" "${keys[@]}" ||
      fail "the window is not in the short palette and the editor's own colours"
    grep -q "four.gpl: the palette has 4 colours: colour numbers 4-15 keep the editor's own colours" \
      "$work/out" || fail "no note on stderr: $(cat "$work/out")"
    ;;
  ibus)
    # Anthy starts in Latin input; Ctrl+J turns hiragana on and is Anthy's key alone.
    type_keys s y ctrl+j a i
    window_shows --preedit "あい" s y || fail "the composing text is not at the text cursor"
    # Backspace and k a while composing are Anthy's; Enter commits.
    type_keys BackSpace k a
    window_shows --preedit "あか" s y || fail "the composing text does not follow the keys"
    # SDL hands out IBus's commit at its next pump, after X keys already queued with it;
    # a typist waits there to see it, and so does the test, or a loaded machine reorders
    # them.
    type_keys Return
    window_shows s y commit:あか || fail "the commit does not reach the file name"
    type_keys ctrl+j period p a t Return
    within test -f "$work/run/あか.pat" || fail "the commit is lost: $(ls -A "$work/run")"
    title_becomes '^patedit — あか\.pat$' || fail "the title does not name あか.pat"
    # A Backspace that reaches the line input, then a commit: the commit stays.
    saved=(s y commit:あか period p a t Return)
    type_keys s y b BackSpace ctrl+j a
    window_shows --preedit "あ" "${saved[@]}" s y b BackSpace || fail "no composing text after Backspace"
    type_keys Return
    window_shows "${saved[@]}" s y b BackSpace commit:あ || fail "the commit after Backspace does not show"
    type_keys ctrl+j period p a t Return
    within test -f "$work/run/あ.pat" || fail "the commit after Backspace is lost: $(ls -A "$work/run")"
    [ -d "$HOME/.anthy" ] || fail "Anthy kept its files outside the scratch home"
    ;;
  icon)
    "$patedit_png" --cell 4 "$icon_pat" "$work/icon.png" || fail "patedit-png cannot draw the icon"
    "$window_icon" "$window" "$work/icon.png" || fail "the window's icon is not the installed one"
    ;;
  *)
    fail "unknown mode"
    ;;
esac
type_keys Escape
window_ends 0
echo "PASS ($mode)"
