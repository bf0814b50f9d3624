#!/usr/bin/env bash
# How long CI takes, stage by stage: .ci/run in a fresh clone of a commit (no build
# directory, no fuzzing corpus kept), on the processors given, at a lower
# priority (nice 10) so that on a shared machine it takes what the others leave. Its
# jobs follow the processors (nproc counts those taskset allows). As root, as CI runs.
#
#   bench/measure_ci.sh [CPUS [COMMIT]]   CPUS as taskset -c takes them (0,1; 0-3),
#                                          default all; COMMIT default HEAD
#
# Prints each stage's line "ci: STAGE: N s", the whole run's time and the load average
# at its start and end; the full log stays in the scratch folder it names.
set -euo pipefail
cd "$(dirname "$0")/.."
cpus=${1:-0-$(($(nproc --all) - 1))}
commit=$(git rev-parse "${2:-HEAD}")
work=$(mktemp -d "${TMPDIR:-/tmp}/measure-ci.XXXXXX")
git clone -q --no-checkout "$PWD" "$work/tree"
git -C "$work/tree" checkout -q "$commit"
echo "measure_ci: commit $(git -C "$work/tree" rev-parse --short HEAD), processors $cpus," \
  "load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
start=$SECONDS
status=0
(cd "$work/tree" && taskset -c "$cpus" nice -n 10 .ci/run) >"$work/ci.log" 2>&1 || status=$?
grep '^ci: ' "$work/ci.log" || true
echo "measure_ci: the whole run $((SECONDS - start)) s, status $status," \
  "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end; the log is $work/ci.log"
exit "$status"
