#!/usr/bin/env bash
# Installs what patedit needs on Debian 12 (only what is missing), configures build/ and
# builds the program's own targets (and what installing them takes) first. With --tests it installs the test tools too
# and then builds everything else.
#
#   scripts/setup.sh [--tests] [EXTRA-PACKAGE...]
#   PATEDIT_CMAKE_FLAGS   more flags for the configure step
#   PATEDIT_JOBS          parallel build jobs, default the number of processors
set -euo pipefail
cd "$(dirname "$0")/.."

. scripts/packages.sh
packages=("${program_packages[@]}")
tests=0
if [ "${1:-}" = --tests ]; then
  tests=1
  shift
  packages+=("${test_packages[@]}")
fi
packages+=("$@")

scripts/install.sh "${packages[@]}"

jobs=${PATEDIT_JOBS:-$(nproc)}
# The configure output's summary says which extras are on and what the others miss.
# shellcheck disable=SC2086
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo ${PATEDIT_CMAKE_FLAGS:-} |
  sed -n 's/^-- \(patedit \|  \)/\1/p'
# The icons and compressed pages too, so that `cmake --install build` needs no build.
cmake --build build -j"$jobs" --target patedit patedit-png patedit_data
if [ "$tests" -eq 1 ]; then
  cmake --build build -j"$jobs"
fi
