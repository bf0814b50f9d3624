#!/usr/bin/env bash
# The instructions (callgrind, valgrind's tool) that the font's code spends at the
# editor's start: bench/font_start runs the editor on the headless screen to its first
# wait for a key, and only what runs inside the font's decodeFont and its Glyphs (each
# drawing object's store: made empty, then filled) is counted: the Unicode tables
# unpacked before main and the starting screen's glyphs unpacked when first drawn.
# ALL=1 counts every double-byte glyph unpacked as well.
#
#   bench/count_font.sh [BUILD_DIR]     BUILD_DIR defaults to build
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
command -v valgrind >/dev/null || { echo "valgrind is not installed"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/patedit-font.XXXXXX")
trap 'rm -rf "$work"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$work/out" \
  --toggle-collect='patedit::font::decodeFont*' --toggle-collect='patedit::font::Glyphs::*' \
  "$build/bench/font_start" ${ALL:+all} >/dev/null 2>"$work/log" || true
total=$(callgrind_annotate "$work/out" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
printf 'the font at the start%s: %d instructions\n' "${ALL:+, then every glyph}" "$total"
# Of them, each function's (inclusive; once each, though callgrind lists it per source file).
callgrind_annotate --inclusive=yes "$work/out" 2>/dev/null |
  awk 'match($0, /patedit::font::(decodeFont|Glyphs::Glyphs|Glyphs::full)\(/) {
         name = substr($0, RSTART + 15, RLENGTH - 16)
         if (!(name in seen)) { seen[name] = 1; gsub(",", "", $1); printf "  %s %d\n", name, $1 }
       }'
