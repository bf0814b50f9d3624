#!/usr/bin/env bash
# Sets up and builds patedit, then starts the editor in the directory this was started
# from, so that the file names typed in it are relative to where the user stands.
#
#   scripts/run.sh [FILE]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
exec "$root/build/patedit" "$@"
