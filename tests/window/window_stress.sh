#!/usr/bin/env bash
# The program in a real X window under stress: an Xvfb screen with openbox managing
# it, a seeded stream of keys typed as fast as xdotool goes while the window is resized
# from outside and F11 toggles full screen, and between the runs of keys the window is
# minimised and restored and the focus goes to another window and back. Keys are typed
# only while the editor has the focus, so every key must arrive once: after each run the
# window must show what the headless editor shows after the same keys, and the pattern
# saved at the end must be the file the headless replay gives. The memory the process
# uses must not grow from one windowed pause to the next.
#
#   window_stress.sh PATEDIT WINDOW_COMPARE WINDOW_STRESS [KEYS [SEED]]
#
# Every key typed is released at the end, and none may stay down. Exits with 77
# (skipped) when Xvfb is not installed. On a failure the capture and the
# expected screen are left in the current directory.
set -u

patedit=$1 compare=$2 stress=$3
count=${4:-3000} seed=${5:-1983}
# Growth of the resident set allowed from the first windowed pause to the last: far
# less than one lost frame buffer of the full screen (8 MB).
rss_slack_kb=3072

# Waits of up to 20 seconds, and 30 for the window to show the keys: typed keys take a
# moment to arrive, all the more on a loaded machine.
window_label=stress within_tries=200 shows_tries=300 window_watch=1
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/window_lib.sh"
for tool in xdotool xwd xprop openbox xlogo; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

work=""
pids=()
app_pid=""
resizer_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_work" ] && touch "$xvfb_work/stop"
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  for pid in $app_pid $resizer_pid "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  xvfb_stop || exit 1
}
trap cleanup EXIT

xvfb_start window.stress
work=$xvfb_work

window_manager_start
pids+=("$window_manager_pid")

# The other window the focus goes to, in a corner that the editor's window never covers.
xlogo -geometry 100x100-0-0 >"$work/xlogo.log" 2>&1 &
pids+=($!)
# Searches afresh each time: xdotool's own --sync can miss a window mapped meanwhile.
found() { xdotool search --onlyvisible "$@" 2>/dev/null | head -n1 >"$work/found" && [ -s "$work/found" ]; }
within found --classname xlogo
other=$(cat "$work/found")
[ -n "$other" ] || { cat "$work/xlogo.log"; fail "no xlogo window"; }

mkdir "$work/run"
(cd "$work/run" && exec "$patedit") >"$work/out" 2>&1 &
app_pid=$!
within found --pid "$app_pid" --name '^patedit$'
window=$(cat "$work/found")
[ -n "$window" ] || fail "no patedit window"
# At the top-left, so that every size stays on the screen and xwd sees it whole.
timeout 20 xdotool windowmove --sync "$window" 0 0 || fail "cannot move the window"
eval "$(xdotool getwindowgeometry --shell "$window")"
start_size="$WIDTH $HEIGHT"
sizes=("1000 700" "1700 950" "640 400" "1280 800" "800 600" "1500 900" "700 450")

focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
focus_on() {
  timeout 20 xdotool windowactivate --sync "$1" >/dev/null 2>&1
  within focused "$1" || { timeout 20 xdotool windowfocus --sync "$1"; within focused "$1"; } ||
    fail "cannot give the focus to window $1"
}
full_screen() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN; }
windowed() { ! full_screen; }
iconic() { xprop -id "$window" WM_STATE | grep -q 'window state: Iconic'; }
normal() { xprop -id "$window" WM_STATE | grep -q 'window state: Normal'; }

samples=()
rss() { awk '/^VmRSS/ {print $2}' "/proc/$app_pid/status"; }
sample() { samples+=("$1=$(rss)"); }

sent=()     # the editor keys typed so far, for the headless render
toggles=0   # F11 presses typed so far
resizes=0
typing_ns=0

# Captures the window until it shows what the headless editor shows after the keys
# sent so far, for at most 30 seconds: typed keys take a moment to arrive, all the more
# on a loaded machine.
shows() {
  window_matches "$work/capture.xwd" "${sent[@]}"
  case $? in
    0) return 0 ;;
    2) fail "patedit ended ($1)" ;;
  esac
  window_keep window_stress "$work/capture.xwd" "${sent[@]}"
  fail "after ${#sent[@]} keys ($1) the window differs from the headless render"
}

# The full-screen state must follow the F11 presses: none lost, none doubled.
toggled_right() {
  if ((toggles % 2)); then within full_screen; else within windowed; fi ||
    fail "after $toggles F11 presses the window is not $( ((toggles % 2)) && echo full screen || echo windowed)"
}

# Resizes the window from outside, one size after another, until told to stop.
resizer() {
  local i=0
  while [ ! -e "$work/stop" ]; do
    xdotool windowsize "$window" ${sizes[i % ${#sizes[@]}]} 2>/dev/null
    i=$((i + 1))
    sleep 0.03  # the pace of the resizes is what is tried: a user dragging the edge
  done
  echo "$i" >"$work/resizes"
}

run_keys() {
  local names=("$@") n
  for n in "${names[@]}"; do
    if [ "$n" = F11 ]; then toggles=$((toggles + 1)); else sent+=("$n"); fi
  done
  rm -f "$work/stop"
  resizer &
  resizer_pid=$!
  local t0 t1
  t0=$(date +%s%N)
  xvfb_key --delay 0 "${names[@]}" || fail "xdotool could not type the keys"
  t1=$(date +%s%N)
  typing_ns=$((typing_ns + t1 - t0))
  touch "$work/stop"
  wait "$resizer_pid"
  resizer_pid=""
  resizes=$((resizes + $(cat "$work/resizes")))
  shows "run of ${#names[@]} keys"
  toggled_right
}

minimise() {
  timeout 20 xdotool windowminimize --sync "$window" || fail "cannot minimise the window"
  within iconic || fail "the window is not minimised"
  sample "minimised"
  case "$1" in
    activate) timeout 20 xdotool windowactivate --sync "$window" || fail "cannot activate the window" ;;
    map) timeout 20 xdotool windowmap --sync "$window" || fail "cannot map the window" ;;
  esac
  within normal || fail "the window is not restored ($1)"
  focus_on "$window"
  shows "restored ($1)"
  toggled_right
}

focus_away() {
  focus_on "$other"
  # Keys typed at the other window belong to it; the editor must not see them.
  xvfb_key --delay 0 Right Down Return 5 z Return || fail "xdotool could not type"
  sample "unfocused"
  focus_on "$window"
  shows "focused again"
}

settle() {
  if full_screen; then
    xvfb_key F11
    toggles=$((toggles + 1))
    toggled_right
  fi
  timeout 20 xdotool windowsize --sync "$window" $start_size || fail "cannot resize to $start_size"
  shows "settled"
  sample "settled"
  settled+=("$(rss)")
}

focus_on "$window"
shows "start-up"
sample "start-up"
settled=()
"$stress" plan "$seed" "$count" >"$work/plan" || fail "no plan"
"$stress" expect "$seed" "$count" "$work/expected.pat" || fail "no expected pattern"
begin=$(date +%s%N)
while read -r step args; do
  case "$step" in
    keys) read -ra names <<<"$args"; run_keys "${names[@]}" ;;
    minimise) minimise "$args" ;;
    focus) focus_away ;;
    settle) settle ;;
    *) fail "unknown step $step" ;;
  esac
done <"$work/plan"

# s, y and a name save the pattern; the file appears whole, by a rename.
xvfb_key --delay 0 s y s t r e s s period p a t Return || fail "xdotool could not type"
within test -e "$work/run/stress.pat" || fail "the pattern was not saved"
if ! cmp "$work/expected.pat" "$work/run/stress.pat"; then
  cp "$work/run/stress.pat" window_stress-saved.pat
  cp "$work/expected.pat" window_stress-expected.pat
  fail "the saved pattern differs from the headless replay"
fi
xvfb_key Escape
window_ends 0
end=$(date +%s%N)

echo "keys: ${#sent[@]} to the editor, $toggles F11 presses, $resizes resizes from outside"
echo "typing: $((typing_ns / 1000000)) ms for the keys ($((${#sent[@]} * 1000000000 / (typing_ns + 1))) keys/s); whole run $(((end - begin) / 1000000)) ms"
echo "VmRSS (kB): ${samples[*]}"
echo "VmRSS (kB) at the windowed pauses: ${settled[*]}"
first=${settled[0]} last=${settled[${#settled[@]} - 1]}
((last <= first + rss_slack_kb)) ||
  fail "the resident set grew from $first kB to $last kB between the windowed pauses"
xvfb_release_keys || fail "a key stays down"
echo "PASS (stress)"
