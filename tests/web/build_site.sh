#!/usr/bin/env bash
# Builds the page for the browser tests; 77 (skipped) when emscripten is missing.
#   build_site.sh SOURCE_DIR
set -u
if ! command -v emcc >/dev/null; then
  echo "emscripten is not installed: skipped"
  exit 77
fi
exec "$1/scripts/web.sh" build
