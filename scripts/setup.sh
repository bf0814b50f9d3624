#!/usr/bin/env bash
# Installs what patedit needs to build and test on Debian 12 (only what is missing),
# then configures and builds it in build/.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake make pkg-config libsdl2-dev unifont libpng-dev libgtest-dev libgmock-dev
          libbenchmark-dev xvfb xdotool x11-apps x11-utils openbox libxtst-dev
          desktop-file-utils)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo ${PATEDIT_CMAKE_FLAGS:-} >/dev/null
cmake --build build -j"$(nproc)"
