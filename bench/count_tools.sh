#!/usr/bin/env bash
# The instructions each measure of tools_bench costs per key, counted by callgrind
# (valgrind's tool), which the machine's load does not move: only while the timed keys
# are acted on, the rest of each run left out.
#
#   bench/count_tools.sh BUILD
set -eu
build=$1
bench=$build/bench/tools_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '| Measure | Instructions per key |\n|---|---|\n'
for n in $(seq 0 99); do
  out=$work/callgrind.out
  if ! line=$(valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out" \
      "$bench" --count "$n" 2>/dev/null); then
    break
  fi
  name=${line%$'\t'*}
  keys=${line##*$'\t'}
  total=$(awk '/^(summary|totals):/ { print $2; exit }' "$out")
  printf '| %s | %d |\n' "$name" $((total / keys))
  rm -f "$out"
done
