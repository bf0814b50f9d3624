#!/usr/bin/env bash
# Measures patedit's window beside the bare SDL2 surface program (bench/bare_surface),
# both under one Xvfb screen of 1920x1080, from outside the process:
#   CPU per key   utime+stime (and the exact run time of /proc/PID/task/*/schedstat)
#                 over a few hundred cursor moves and Enters typed with xdotool
#   start-up      from the start of the process until its first frame is on the window
#                 (bench/first_frame), the median of several starts
#   peak memory   VmHWM once the keys are done
#   idle          CPU ticks over 5 seconds of waiting for a key
#
#   bench/measure_window.sh [BUILD_DIR]      (BUILD_DIR defaults to build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
patedit=$build/patedit
bare=$build/bench/bare_surface
probe=$build/bench/first_frame
for f in "$patedit" "$bare" "$probe"; do
  [ -x "$f" ] || { echo "$f is missing: build first (cmake --build $build)"; exit 1; }
done

# The screen, the scratch home and the files of the run live in the build tree.
export PATEDIT_SCRATCH=${PATEDIT_SCRATCH:-$build/scratch}
. tests/xvfb.sh
app_pid=""
cleanup() {
  set +e
  [ -n "$app_pid" ] && { kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; }
  xvfb_stop
}
trap cleanup EXIT
xvfb_start measure_window
work=$xvfb_work

# Cursor moves over the whole grid with an Enter at each end of a row: down the grid,
# then up again.
keys=()
for direction in Down Up; do
  for _ in $(seq 8); do
    for _ in $(seq 15); do keys+=(Right); done
    keys+=(Return "$direction")
    for _ in $(seq 15); do keys+=(Left); done
    keys+=(Return "$direction")
  done
done

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
runtime_ns() { cat /proc/"$1"/task/*/schedstat | awk '{s += $1} END {print s}'; }

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

# Start-up of both programs, started in turns so that a change in the machine's load
# falls on both alike.
startups() {
  for _ in $(seq 9); do
    # The bottom end of the grid's right edge, white in both programs' first frame.
    "$probe" 1024 784 FFFFFF "$patedit" >>"$work/startup.patedit"
    "$probe" 1024 784 FFFFFF "$bare" >>"$work/startup.bare_surface"
  done
}

measure() {
  local name=$1 program=$2
  local startup
  startup=$(median <"$work/startup.$name")

  (cd "$work" && exec "$program") >/dev/null 2>&1 &
  app_pid=$!
  local window
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$app_pid" --name . | head -n1)
  xdotool windowfocus --sync "$window"
  sleep 1

  local t0 t1
  t0=$(ticks "$app_pid")
  sleep 5
  t1=$(ticks "$app_pid")
  local idle=$((t1 - t0))

  local k0 n0 k1 n1 last
  k0=$(ticks "$app_pid")
  n0=$(runtime_ns "$app_pid")
  xvfb_key --delay 5 "${keys[@]}"
  # Done once the process has stopped spending CPU.
  last=-1
  for _ in $(seq 50); do
    n1=$(runtime_ns "$app_pid")
    [ "$n1" = "$last" ] && break
    last=$n1
    sleep 0.3
  done
  k1=$(ticks "$app_pid")
  local hwm
  hwm=$(awk '/VmHWM/ {print $2}' "/proc/$app_pid/status")
  kill "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
  # The next program on this screen must not find a key held down.
  xvfb_release_keys

  local n=${#keys[@]}
  local hz
  hz=$(getconf CLK_TCK)
  awk -v name="$name" -v n="$n" -v ns=$((n1 - n0)) -v tk=$((k1 - k0)) -v hz="$hz" \
      -v up="$startup" -v hwm="$hwm" -v idle="$idle" 'BEGIN {
    printf "%s\t%.3f\t%.3f\t%.0f\t%.1f\t%d\n", name, ns / n / 1e6, tk * 1000 / hz / n, up, hwm / 1024, idle
  }'
}

startups
{
  measure patedit "$patedit"
  measure bare_surface "$bare"
} >"$work/results"

echo "keys typed: ${#keys[@]} (cursor moves and Enter)"
awk -F'\t' '
  { name[NR] = $1; cpu[NR] = $2; tcpu[NR] = $3; up[NR] = $4; mem[NR] = $5; idle[NR] = $6 }
  END {
    printf "%-36s %14s %14s %s\n", "measure", name[1], name[2], "target"
    printf "%-36s %14.3f %14.3f %s\n", "CPU per key, ms (schedstat)", cpu[1], cpu[2], sprintf("<= %.3f (2x)", 2 * cpu[2])
    printf "%-36s %14.3f %14.3f %s\n", "CPU per key, ms (utime+stime)", tcpu[1], tcpu[2], sprintf("<= %.3f (2x)", 2 * tcpu[2])
    printf "%-36s %14.0f %14.0f %s\n", "start-up to first frame, ms", up[1], up[2], sprintf("<= %.0f (1.2x)", 1.2 * up[2])
    printf "%-36s %14.1f %14.1f %s\n", "peak memory (VmHWM), MB", mem[1], mem[2], sprintf("<= %.1f (+8 MB)", mem[2] + 8)
    printf "%-36s %14d %14d %s\n", "idle CPU ticks over 5 s", idle[1], idle[2], "0-1"
  }' "$work/results"
