#!/usr/bin/env bash
# Prints the window's performance tables of docs/performance.md: the instructions each
# kind of key costs (callgrind, bench/count_window.sh), which the machine's load does
# not move, and the CPU it costs (bench/measure_window.sh), medians of interleaved
# rounds with their spread, beside the bare SDL2 programs.
#
#   bench/performance.sh [BUILD_DIR]
#     ROUNDS (default 5) rounds of CPU figures; SCREENS (default "640x400 1280x800
#     1920x1200") the Xvfb screens. Build first, as RelWithDebInfo (the default).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
read -r -a screens <<<"${SCREENS:-640x400 1280x800 1920x1200}"
out=$(mktemp -d "${TMPDIR:-/tmp}/patedit-performance.XXXXXX")
trap 'rm -rf "$out"' EXIT
echo "counting instructions (callgrind)..." >&2
TOP=${TOP:-40} bench/count_window.sh "$build" "${screens[@]}" >"$out/counts"
echo "measuring CPU, ${ROUNDS:-5} interleaved rounds..." >&2
ROUNDS=${ROUNDS:-5} ROUNDS_OUT="$out/rounds" bench/measure_window.sh "$build" "${screens[@]}" >&2
python3 bench/performance_tables.py "$out/counts" "$out/rounds" "${ROUNDS:-5}"
