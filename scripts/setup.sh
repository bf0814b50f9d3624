#!/usr/bin/env bash
# Installs what patedit needs to build and test on Debian 12 (only what is missing),
# then configures and builds it in build/.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake make pkg-config libsdl2-dev unifont libpng-dev libgtest-dev libgmock-dev
          libbenchmark-dev xvfb xdotool x11-apps x11-utils openbox libxtst-dev
          desktop-file-utils)
# The web page and its browser tests (scripts/web.sh, tests/web/).
packages+=(emscripten nodejs chromium python3-websocket)
packages+=("$@")

scripts/install.sh "${packages[@]}"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo ${PATEDIT_CMAKE_FLAGS:-} >/dev/null
cmake --build build -j"$(nproc)"
