#!/usr/bin/env bash
# Sets up and builds patedit with its tests and their tools, then runs every test.
#   PATEDIT_JOBS   parallel build and test jobs, default the number of processors
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --tests
ctest --test-dir build --output-on-failure -j"${PATEDIT_JOBS:-$(nproc)}"
