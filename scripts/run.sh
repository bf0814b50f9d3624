#!/usr/bin/env bash
# Sets up and builds patedit, then starts the editor.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec build/patedit
