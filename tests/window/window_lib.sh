# Sourced (not run), after tests/window/xvfb.sh, by the window tests: how they report a
# failure, wait for something, and compare the window with the headless render.
#
#   . tests/window/xvfb.sh
#   . tests/window/window_lib.sh
#   fail MESSAGE...         says "FAIL (window_label): MESSAGE" and what patedit wrote to
#                           $work/out, if anything; exits 1
#   within COMMAND...       (xvfb.sh's) runs COMMAND every 0.1 s until it succeeds, at
#                           most $within_tries times (100: 10 seconds, unless set)
#   window_matches ARGS...  captures $window into $work/capture.xwd until window_compare
#                           ($compare) with ARGS says it matches, at most $shows_tries
#                           times 0.1 s apart (100 unless set): 0 when it matches, 1 with
#                           xwd's and window_compare's messages printed when not, and
#                           2 when window_watch is set and patedit ($app_pid) has ended
#   window_alive            whether patedit ($app_pid) still runs
#   window_ends STATUS      waits as within does for patedit to end, ends it if it does
#                           not, and fails unless its exit status is STATUS
#   window_keep NAME ARGS...  leaves the last capture as NAME.xwd (and NAME.png when
#                           convert is there) and the screen window_compare ARGS expects
#                           as NAME-expected.png in the current directory
#   window_manager_start    starts openbox on the screen with a configuration of its
#                           own in $work (no key bindings that could take keys, focus
#                           moving only when asked) and waits until it manages windows;
#                           its pid goes into $window_manager_pid
#
# The caller sets window_label (the mode, or the test's name), work, window, compare and
# app_pid. window_compare runs in $window_replay when it is set, so that the headless
# editor's saves and loads go there.

window_label=${window_label:-window}
within_tries=${within_tries:-100}
shows_tries=${shows_tries:-100}
window_watch=${window_watch:-}
window_replay=${window_replay:-}

fail() {
  echo "FAIL ($window_label): $*"
  if [ -n "${work:-}" ] && [ -s "$work/out" ]; then
    echo "--- patedit's output"
    cat "$work/out"
  fi
  exit 1
}

window_alive() {
  case "$(ps -o stat= -p "$app_pid")" in Z* | "") return 1 ;; esac
}

window_ended() { ! window_alive; }

window_ends() {
  within window_ended
  kill "$app_pid" 2>/dev/null
  wait "$app_pid"
  local status=$?
  app_pid=""
  [ "$status" -eq "$1" ] || fail "exit status $status, not $1"
}

window_compare_run() {
  (cd "${window_replay:-.}" && "$compare" "$@")
}

window_matches() {
  local status=1 _
  for _ in $(seq "$shows_tries"); do
    [ -n "$window_watch" ] && window_ended && return 2
    if xwd -silent -id "$window" -out "$work/capture.xwd" 2>"$work/xwd.log"; then
      window_compare_run "$@" >"$work/compare.log" 2>&1
      status=$?
      [ "$status" -eq 1 ] || break
    fi
    sleep 0.1  # between two looks
  done
  [ "$status" -eq 0 ] && return 0
  cat "$work/xwd.log" "$work/compare.log"
  return 1
}

window_keep() {
  local name=$1 here=$PWD
  shift
  [ -s "$work/capture.xwd" ] || return 0
  cp "$work/capture.xwd" "$here/$name.xwd"
  window_compare_run --expected-png "$here/$name-expected.png" "$@" >/dev/null
  command -v convert >/dev/null && convert "$work/capture.xwd" "$here/$name.png"
  return 0
}

window_manager_pid=""
window_manager_start() {
  cat >"$work/rc.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
</openbox_config>
EOF
  # It runs the start-up command once it manages windows: a window mapped before that
  # may stay unmapped.
  openbox --config-file "$work/rc.xml" --startup "touch $work/managing" >"$work/openbox.log" 2>&1 &
  window_manager_pid=$!
  within test -e "$work/managing" || { cat "$work/openbox.log"; fail "openbox did not start"; }
}

# Starts patedit ($patedit) in $work/run with the arguments given, its output added to
# $work/out; its window, focused, becomes $window.
window_start() {
  (cd "$work/run" && exec "$patedit" "$@") >>"$work/out" 2>&1 &
  app_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$app_pid" --name '^patedit' | head -n1)
  [ -n "$window" ] || fail "no patedit window"
  xdotool windowfocus --sync "$window" || fail "cannot focus the window"
}

# Types the keys given, as xdotool does, 30 ms apart.
type_keys() {
  [ $# -eq 0 ] || xvfb_key --delay 30 "$@" || fail "xdotool could not type $*"
}
