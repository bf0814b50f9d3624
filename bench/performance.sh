#!/usr/bin/env bash
# Prints the window's performance tables of docs/performance.md: the instructions each
# kind of key costs (callgrind, bench/count_window.sh), which the machine's load does
# not move, and the CPU it costs (bench/measure_window.sh), medians of interleaved
# rounds with their spread, beside the bare SDL2 programs.
#
#   bench/performance.sh [BUILD_DIR]
#     ROUNDS (default 5) rounds of CPU figures; SCREENS (default "640x400 1280x800
#     1920x1200") the Xvfb screens; KEEP=folder keeps the figures there
#     (bench/performance_tables.py prints the tables from them again). Build first, as
#     RelWithDebInfo (the default).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
read -r -a screens <<<"${SCREENS:-640x400 1280x800 1920x1200}"
# KEEP=folder keeps the counts and the rounds there, to print the tables again from.
if [ -n "${KEEP:-}" ]; then
  out=$KEEP
  mkdir -p "$out"
  rm -f "$out/counts" "$out/rounds"
else
  out=$(mktemp -d "${TMPDIR:-/tmp}/patedit-performance.XXXXXX")
  trap 'rm -rf "$out"' EXIT
fi
echo "counting instructions (callgrind)..." >&2
TOP=${TOP:-40} PARTS=1 bench/count_window.sh "$build" "${screens[@]}" >"$out/counts"
echo "measuring CPU, ${ROUNDS:-5} interleaved rounds..." >&2
ROUNDS=${ROUNDS:-5} ROUNDS_OUT="$out/rounds" bench/measure_window.sh "$build" "${screens[@]}" >&2
python3 bench/performance_tables.py "$out/counts" "$out/rounds" "${ROUNDS:-5}"
