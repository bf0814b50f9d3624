# Sourced (not run) by every script that needs an X server: the window tests and the
# window benchmark. It gives the caller an Xvfb screen of its own, a scratch home, and
# keys that are never left held down.
#
#   . tests/window/xvfb.sh
#   xvfb_start NAME [SCREEN]   SCREEN defaults to 1920x1080x24
#   xvfb_key [XDOTOOL-KEY-ARGS...]   xdotool key, remembering the keys it typed
#   xvfb_keymap WANT SETXKBMAP-ARGS...   sets the keymap and keeps it (below)
#   xvfb_stop                  releases those keys, ends Xvfb, removes the scratch
#   within COMMAND...          runs COMMAND every 0.1 s until it succeeds, at most
#                              $within_tries times (100: 10 seconds, unless set)
#
# After xvfb_start:
#   xvfb_work   a fresh scratch directory for the caller, under $PATEDIT_SCRATCH (the
#               build tree's, which CTest sets) or else under $TMPDIR or /tmp
#   HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_DATA_HOME, XDG_STATE_HOME,
#   XDG_RUNTIME_DIR   inside it, so that the window manager and every tool started
#               keep their files there and never in the user's home
#   DISPLAY     the new screen; WAYLAND_DISPLAY and the session bus are unset and SDL
#               uses X11
# xvfb_start exits with 77 (skipped, to CTest) when Xvfb is not installed, 1 when it does
# not start. xvfb_stop is safe to call more than once; call it from the EXIT trap.
# When $PATEDIT_X_KEYS_DOWN names the program that lists the keys held down, xvfb_stop
# fails the script if any key is still down after the release.

xvfb_work=""
xvfb_pid=""
xvfb_keys=()
xvfb_keeper=""

# The one wait of the X scripts: for a condition, never for a fixed time.
within() {
  local _
  for _ in $(seq "${within_tries:-100}"); do
    "$@" && return 0
    sleep 0.1  # between two looks
  done
  return 1
}

xvfb_start() {
  local name=$1 screen=${2:-1920x1080x24}
  if ! command -v Xvfb >/dev/null; then
    echo "Xvfb is not installed: skipped"
    exit 77
  fi
  local root=${PATEDIT_SCRATCH:-${TMPDIR:-/tmp}}
  mkdir -p "$root" || exit 1
  xvfb_work=$(mktemp -d "$root/$name.XXXXXX") || exit 1

  export HOME="$xvfb_work/home"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
  export XDG_DATA_HOME="$HOME/.local/share" XDG_STATE_HOME="$HOME/.local/state"
  export XDG_RUNTIME_DIR="$xvfb_work/runtime"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" \
    "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  # The user's session bus would carry the tests' programs into the user's session.
  unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY
  export SDL_VIDEODRIVER=x11

  # Xvfb chooses a free display and writes its number once it accepts clients.
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$xvfb_work/display" \
    >"$xvfb_work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  if ! within_tries=200 within test -s "$xvfb_work/display"; then
    cat "$xvfb_work/xvfb.log"
    echo "FAIL: Xvfb did not start"
    exit 1
  fi
  export DISPLAY=":$(cat "$xvfb_work/display")"
}

xvfb_key() {
  local arg expect_value=0
  for arg in "$@"; do
    if ((expect_value)); then
      expect_value=0
    elif [[ $arg == --delay || $arg == --window || $arg == --repeat* ]]; then
      expect_value=1
    elif [[ $arg != -* ]]; then
      xvfb_keys+=("$arg")
    fi
  done
  xdotool key "$@"
}

# Releases every key typed through xvfb_key, and the modifiers, so that no key stays
# down for the next program on this screen even when xdotool lost the window between
# a key's press and its release.
xvfb_release_keys() {
  [ -n "$xvfb_pid" ] || return 0
  local -A seen=()
  local keys=(shift ctrl alt super) key
  for key in "${xvfb_keys[@]}"; do
    [ -n "${seen[$key]:-}" ] && continue
    seen[$key]=1
    keys+=("$key")
  done
  xdotool keyup --delay 0 "${keys[@]}" 2>/dev/null
  xvfb_keys=()
  if [ -n "${PATEDIT_X_KEYS_DOWN:-}" ]; then
    local down
    down=$("$PATEDIT_X_KEYS_DOWN" 2>&1) || {
      echo "FAIL: keys still held down at the end: $down"
      return 1
    }
  fi
  return 0
}

# Sets the keymap with setxkbmap SETXKBMAP-ARGS... and keeps it. Xvfb goes back to its
# own keymap whenever its last client leaves, so a client stays, started again should it
# not reach the screen; the setting is tried until a client after it still sees it
# (`setxkbmap -query` matches the extended regular expression WANT); fails after 50 tries.
xvfb_keymap() {
  within_tries=50 within xvfb_keymap_once "$@"
}

xvfb_keymap_once() {
  local want=$1
  shift
  if [ -z "$xvfb_keeper" ] || ! kill -0 "$xvfb_keeper" 2>/dev/null; then
    # The keeper: an X client that does nothing for ten minutes but stay connected.
    xdotool sleep 600 &
    xvfb_keeper=$!
  fi
  setxkbmap "$@" && setxkbmap -query | grep -Eq "$want"
}

xvfb_stop() {
  local status=0
  xvfb_release_keys || status=1
  if [ -n "$xvfb_keeper" ]; then
    kill "$xvfb_keeper" 2>/dev/null
    wait "$xvfb_keeper" 2>/dev/null
    xvfb_keeper=""
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
  fi
  [ -n "$xvfb_work" ] && rm -rf "$xvfb_work"
  xvfb_work=""
  return "$status"
}
