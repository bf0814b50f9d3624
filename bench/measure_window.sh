#!/usr/bin/env bash
# Measures patedit's window beside the bare SDL2 surface program (bench/bare_surface),
# both on one Xvfb screen of each size given, from outside the process. Each program
# opens its window at the largest whole scale of 640x400 that fits the screen.
#   key        CPU (the exact run time of /proc/PID/task/*/schedstat, all threads) per
#              cursor move or Enter, over a few hundred typed with xdotool
#   all-fill   CPU per colour key, f and y: every cell filled anew
#   load       CPU per l, y, a one-letter name and Enter: a pattern file loaded and
#              every cell drawn anew (two files in turn, so that each load changes all)
#   start-up   from the start of the process until its first frame is on the window
#              (bench/first_frame), the median of several starts
#   memory     VmHWM once the keys are done
#   idle       CPU ticks over 5 seconds of waiting for a key
#   undo, turn patedit's CPU per Ctrl+Z taking back a load, and per F5 turning a loaded
#              pattern: each draws every cell anew, as a load does, beside whose figure
#              they are given
# TILES=1 opens patedit's tiles window (F2) before it is measured, the editor's window
# keeping the focus.
# Neither program finds a session bus, nor starts one.
#
#   bench/measure_window.sh [BUILD_DIR [SCREEN...]]
#     BUILD_DIR defaults to build; SCREEN (WxH) to 640x400 1280x800 1920x1200 2560x1600
#     3840x2400. PATEDIT=path measures another build of the editor beside the same bare
#     program. ROUNDS (default 3) runs of both programs in turns: each figure is the
#     median of the rounds, idle is counted in the first; the spread is the least and
#     the greatest of the rounds' own ratios. BEFORE=path measures an earlier build too,
#     in the same rounds, for a figure before and after a change. ROUNDS_OUT=file appends
#     each round's figures there (screen, program, key, fill, load, start-up, peak,
#     idle, undo, turn), for bench/performance.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
shift || true
screens=("$@")
rounds=${ROUNDS:-3}
[ ${#screens[@]} -gt 0 ] || screens=(640x400 1280x800 1920x1200 2560x1600 3840x2400)
patedit=${PATEDIT:-$build/patedit}
bare=$build/bench/bare_surface
probe=$build/bench/first_frame
before=${BEFORE:-}
for f in "$patedit" "$bare" "$probe" ${before:+"$before"}; do
  [ -x "$f" ] || { echo "$f is missing: build first (cmake --build $build)"; exit 1; }
done

# Each screen, its scratch home and the files of the run live in the build tree.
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

# Cursor moves over the whole grid with an Enter at each end of a row: down the grid,
# then up again.
ops=40
bench_keys 8 "$ops"

runtime_ns() { cat /proc/"$1"/task/*/schedstat | awk '{s += $1} END {printf "%.0f\n", s}'; }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

# Waits until the process has stopped spending CPU, and prints its run time then.
settled_ns() {
  local last=-1 now
  for _ in $(seq 100); do
    now=$(runtime_ns "$1")
    [ "$now" = "$last" ] && break
    last=$now
    sleep 0.3
  done
  echo "$now"
}

# CPU per operation, in ms: the keys typed, divided by the operations they make.
cpu_per() {
  local count=$1
  shift
  local n0 n1
  n0=$(settled_ns "$app_pid")
  xvfb_key --delay 5 "$@"
  n1=$(settled_ns "$app_pid")
  awk -v ns=$((n1 - n0)) -v n="$count" 'BEGIN {printf "%.3f", ns / n / 1e6}'
}

measure() {
  local name=$1 program=$2
  local startup
  startup=$(median <"$work/startup.$name")
  (cd "$work/run" && exec "$program") >/dev/null 2>&1 &
  app_pid=$!
  local window
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$app_pid" --name . | head -n1)
  xdotool windowfocus --sync "$window"
  if [ "$name" = patedit ] && [ "${TILES:-0}" = 1 ]; then
    xvfb_key F2
    timeout 20 xdotool search --sync --all --onlyvisible --pid "$app_pid" --name ' tiles$' >/dev/null
    xdotool windowfocus --sync "$window"
  fi
  sleep 1
  local t0=0 t1=0
  if [ "$3" = 1 ]; then  # idle in the first round only
    t0=$(ticks "$app_pid")
    sleep 5
    t1=$(ticks "$app_pid")
  fi
  local key fill load
  key=$(cpu_per ${#keys[@]} "${keys[@]}")
  xvfb_key z  # the solid fill, for the editor
  xvfb_key --delay 5 "${first_fill[@]}"
  fill=$(cpu_per $ops "${fills[@]}")
  load=$(cpu_per $ops "${loads[@]}")
  local undo=0 turn=0
  if [ "$name" = patedit ]; then
    undo=$(cpu_per $ops "${undos[@]}")
    xvfb_key --delay 5 l y a Return  # cells all different again, for the turns
    turn=$(cpu_per $ops "${turns[@]}")
  fi
  local hwm
  hwm=$(awk '/VmHWM/ {print $2}' "/proc/$app_pid/status")
  kill "$app_pid"
  # SDL's own wait for events can miss a signal that comes just before it sleeps.
  for _ in $(seq 20); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
  # The next program on this screen must not find a key held down.
  xvfb_release_keys >&2
  printf "%s\t%s\t%s\t%s\t%s\t%.1f\t%d\t%s\t%s\n" "$name" "$key" "$fill" "$load" "$startup" \
    "$(awk -v k="$hwm" 'BEGIN {print k / 1024}')" $((t1 - t0)) "$undo" "$turn"
}

printf "%-10s %-22s %8s %8s %8s %9s %8s %5s\n" screen program "key ms" "fill ms" "load ms" \
  "start ms" "peak MB" idle
for screen in "${screens[@]}"; do
  w=${screen%x*} h=${screen#*x}
  scale=$(((w / 640) < (h / 400) ? (w / 640) : (h / 400)))
  xvfb_start measure_window "${screen}x24"
  work=$xvfb_work
  # Neither program finds a session bus; none is started.
  export DBUS_SESSION_BUS_ADDRESS=disabled:
  mkdir -p "$work/run"
  pattern 1 a
  pattern 2 b
  # Start-up of both programs in turns, so that a change in the machine's load falls
  # on both alike. The probe's pixel is the bottom end of the grid's right edge.
  for _ in $(seq 9); do
    "$build/bench/first_frame" $((512 * scale)) $((392 * scale)) FFFFFF "$patedit" >>"$work/startup.patedit"
    "$build/bench/first_frame" $((512 * scale)) $((392 * scale)) FFFFFF "$bare" >>"$work/startup.bare"
    if [ -n "$before" ]; then
      "$build/bench/first_frame" $((512 * scale)) $((392 * scale)) FFFFFF "$before" >>"$work/startup.before"
    fi
  done
  # Rounds in turns, each figure the median of the rounds.
  for round in $(seq "$rounds"); do
    [ -z "$before" ] || measure before "$before" "$round"
    measure patedit "$patedit" "$round"
    measure bare "$bare" "$round"
  done >"$work/rounds"
  if [ -n "${ROUNDS_OUT:-}" ]; then awk -v s="$screen" '{print s "\t" $0}' "$work/rounds" >>"$ROUNDS_OUT"; fi
  for name in patedit bare ${before:+before}; do
    printf "%s" "$name"
    for column in 2 3 4 5 6; do
      printf "\t%s" "$(awk -F'\t' -v n="$name" -v c=$column '$1 == n {print $c}' "$work/rounds" | median)"
    done
    printf "\t%s" "$(awk -F'\t' -v n="$name" '$1 == n {s += $7} END {print s}' "$work/rounds")"
    for column in 8 9; do
      printf "\t%s" "$(awk -F'\t' -v n="$name" -v c=$column '$1 == n {print $c}' "$work/rounds" | median)"
    done
    printf "\n"
  done >"$work/results"
  awk -F'\t' -v screen="$screen" -v scale="$scale" '
    { n[NR] = $1; k[NR] = $2; f[NR] = $3; l[NR] = $4; s[NR] = $5; m[NR] = $6; i[NR] = $7
      u[NR] = $8; t[NR] = $9 }
    END {
      for (r = 1; r <= 2; r++)
        printf "%-10s %-22s %8.3f %8.3f %8.3f %9.0f %8.1f %5d\n", r == 1 ? screen : "", \
          n[r] (r == 1 ? " (scale " scale ")" : ""), k[r], f[r], l[r], s[r], m[r], i[r]
      printf "%-10s %-22s %8.2f %8.2f %8.2f %9.2f %8.1f\n", "", "patedit / bare", \
        k[1] / k[2], f[1] / f[2], l[1] / l[2], s[1] / s[2], m[1] - m[2]
      if (NR == 3) {
        printf "%-10s %-22s %8.3f %8.3f %8.3f %9.0f %8.1f %5d\n", "", n[3], k[3], f[3], l[3], \
          s[3], m[3], i[3]
        printf "%-10s %-22s %8.2f %8.2f %8.2f %9.2f %8.1f\n", "", "before / bare", \
          k[3] / k[2], f[3] / f[2], l[3] / l[2], s[3] / s[2], m[3] - m[2]
      }
      printf "%-10s %-22s undo %.3f ms, turn %.3f ms: %.2f and %.2f of its load\n", "", \
        "patedit", u[1], t[1], u[1] / l[1], t[1] / l[1]
    }' "$work/results"
  # Each round's patedit against the bare program run right after it.
  awk -F'\t' '
    $1 == "patedit" { k = $2; f = $3; l = $4 }
    $1 == "bare" {
      r[1] = k / $2; r[2] = f / $3; r[3] = l / $4
      for (c = 1; c <= 3; c++) {
        if (!n || r[c] < lo[c]) lo[c] = r[c]
        if (!n || r[c] > hi[c]) hi[c] = r[c]
      }
      n++
    }
    END {
      printf "%-10s %-22s %3.2f-%3.2f %3.2f-%3.2f %3.2f-%3.2f\n", "", "spread of the rounds", \
        lo[1], hi[1], lo[2], hi[2], lo[3], hi[3]
    }' "$work/rounds"
  xvfb_stop
done
echo "targets: key <= 1.00, all-fill and load <= 1.20, start-up <= 1.2, memory <= bare + 8 MB, idle 0-1;"
echo "  undo and turn <= 1.20 of a load; with TILES=1, a key <= 1.20 of one without"
