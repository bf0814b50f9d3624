#!/usr/bin/env bash
# Builds the Debian package of the tree as it is, build/patedit_VERSION_ARCH.deb, with
# CPack from the same install rules as `cmake --install`; `apt install ./build/patedit_*.deb`
# installs it.
#
#   scripts/deb.sh
#   PATEDIT_CMAKE_FLAGS, PATEDIT_JOBS   as for scripts/setup.sh
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
scripts/setup.sh "${deb_packages[@]}"
cd build
cpack -G DEB
