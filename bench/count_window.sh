#!/usr/bin/env bash
# Counts the user-space instructions (callgrind, valgrind's tool) that patedit's window
# and the bare SDL2 programs spend on the keys of bench/measure_window.sh: unlike CPU
# time, the count does not move with the machine's load. Each program runs under
# callgrind on an Xvfb screen of each size given; the counters are zeroed before each
# kind of key and dumped once the program has gone quiet after it.
#   key        per cursor move or Enter (a walk over the grid, an Enter at each row end)
#   fill       per all-fill: a colour key, f and y
#   load       per load: l, y, a one-letter name and Enter (two files in turn)
#   undo, turn (patedit only) per Ctrl+Z taking back a load, per F5 turning a pattern
#
#   bench/count_window.sh [BUILD_DIR [SCREEN...]]
#     BUILD_DIR defaults to build; SCREEN (WxH) to 640x400 1280x800 1920x1200.
#     PROGRAMS (default "patedit bare_surface bare_least") the programs counted:
#     patedit is $PATEDIT or BUILD_DIR/patedit, the others BUILD_DIR/bench/NAME.
#     TOP=N also prints each program's N costliest functions per kind of key (their own
#     instructions per operation), on lines that begin with #.
#     TILES=1 opens patedit's tiles window (F2) before it is counted, the editor's
#     window keeping the focus, as bench/measure_window.sh does.
#     PARTS=1 also prints where each program's instructions go per kind of key, by the
#     parts of bench/callgrind_parts.py (each with what it calls), on lines that begin
#     with #parts.
# Prints one line per screen, program and kind: screen, program, kind, instructions
# per operation (tab-separated).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
shift || true
screens=("$@")
[ ${#screens[@]} -gt 0 ] || screens=(640x400 1280x800 1920x1200)
read -r -a programs <<<"${PROGRAMS:-patedit bare_surface bare_least}"
command -v valgrind >/dev/null || { echo "valgrind is not installed"; exit 1; }
program_path() {
  if [ "$1" = patedit ]; then echo "${PATEDIT:-$build/patedit}"; else echo "$build/bench/$1"; fi
}
for p in "${programs[@]}"; do
  [ -x "$(program_path "$p")" ] || { echo "$(program_path "$p") is missing: build first"; exit 1; }
done

export PATEDIT_SCRATCH=${PATEDIT_SCRATCH:-$build/scratch}
. tests/window/xvfb.sh
. bench/window_keys.sh
app_pid=""
cleanup() {
  set +e
  [ -n "$app_pid" ] && { kill -KILL "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; }
  xvfb_stop
}
trap cleanup EXIT

# The keys of bench/measure_window.sh, fewer of them: callgrind runs the program some
# fifty times slower, and the count per key does not depend on how many there are.
ops=8
bench_keys 2 "$ops"

cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{s += $1} END {printf "%.0f\n", s}'; }
# Waits until the process has stopped spending CPU.
settle() {
  local last=-1 now
  for _ in $(seq 200); do
    now=$(cpu_ns "$1")
    [ "$now" = "$last" ] && return 0
    last=$now
    sleep 0.5
  done
}

# Instructions per operation over the keys given: zeroed, typed, dumped.
count() {
  local name=$1 kind=$2 n=$3
  shift 3
  settle "$app_pid"
  callgrind_control -z "$app_pid" >/dev/null 2>&1
  xvfb_key --delay 30 "$@"
  settle "$app_pid"
  callgrind_control -d "$app_pid" >/dev/null 2>&1
  local dump
  dump=$(ls -t "$work"/cg.out.* | head -n1)
  local total
  total=$(awk '/^summary:/ {print $2}' "$dump")
  printf "%s\t%s\t%s\t%.0f\n" "$screen" "$name" "$kind" "$(awk -v t="$total" -v n="$n" 'BEGIN {print t / n}')"
  if [ -n "${TOP:-}" ]; then
    bench/callgrind_self.py "$dump" "$n" "$TOP" | sed "s/^#\t/#\t$screen\t$name\t$kind\t/"
  fi
  if [ -n "${PARTS:-}" ]; then
    bench/callgrind_parts.py "$dump" "$n" | sed "s/^#\t/#parts\t$screen\t$name\t$kind\t/"
  fi
  [ -n "${KEEP:-}" ] && cp "$dump" "$KEEP.$screen.$name.$kind"
  rm -f "$dump"
}

for screen in "${screens[@]}"; do
  xvfb_start count_window "${screen}x24"
  work=$xvfb_work
  export DBUS_SESSION_BUS_ADDRESS=disabled:
  mkdir -p "$work/run"
  pattern 1 a
  pattern 2 b
  for name in "${programs[@]}"; do
    (cd "$work/run" && exec valgrind --tool=callgrind --compress-strings=no --compress-pos=no \
      --callgrind-out-file="$work/cg.out" "$(program_path "$name")") >/dev/null 2>&1 &
    app_pid=$!
    window=$(timeout 120 xdotool search --sync --onlyvisible --pid "$app_pid" --name . | head -n1)
    xdotool windowfocus --sync "$window"
    if [ "$name" = patedit ] && [ "${TILES:-0}" = 1 ]; then
      xvfb_key F2
      timeout 120 xdotool search --sync --all --onlyvisible --pid "$app_pid" --name ' tiles$' >/dev/null
      xdotool windowfocus --sync "$window"
    fi
    count "$name" key ${#keys[@]} "${keys[@]}"
    xvfb_key z  # the solid fill, for the editor
    count "$name" first-fill 1 "${first_fill[@]}"
    count "$name" fill $ops "${fills[@]}"
    count "$name" load $ops "${loads[@]}"
    if [ "$name" = patedit ]; then
      count "$name" undo $ops "${undos[@]}"
      xvfb_key --delay 30 l y a Return
      count "$name" turn $ops "${turns[@]}"
    fi
    kill "$app_pid"
    for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
    rm -f "$work"/cg.out*
    xvfb_release_keys >&2
  done
  xvfb_stop
done
