#!/usr/bin/env bash
# The editor as a web page: installs what is missing (Debian's emscripten, and a
# compiler for the font tool), builds the page into build-web/ (index.html, patedit.js,
# patedit.wasm, the app manifest with its two icons and the service worker: the whole
# site) and serves that folder at http://127.0.0.1:8080/.
#
#   scripts/web.sh           build, then serve (PATEDIT_WEB_PORT changes the port)
#   scripts/web.sh build     build only
#
#   PATEDIT_WEB_SITE     the folder for the site, default build-web
#   PATEDIT_WEB_INSTALL  0: install nothing (the tests build with what is there)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

mode=${1:-serve}
case "$mode" in
  build | serve) ;;
  *) echo "usage: scripts/web.sh [build]" >&2; exit 2 ;;
esac

site=$(realpath -m "${PATEDIT_WEB_SITE:-build-web}")
objects="$site-obj"  # everything else the build makes, beside the site, never in it

if [ "${PATEDIT_WEB_INSTALL:-1}" != 0 ]; then
  . scripts/packages.sh
  scripts/install.sh "${web_packages[@]}"
fi

# Debian's emcc finds its own JavaScript modules only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs
mkdir -p "$objects/host" "$site"

# The font tool runs on this machine while the build runs.
make_font="$objects/host/make_font"
if [ ! -x "$make_font" ] || [ platform/font/make_font.cpp -nt "$make_font" ] ||
   [ platform/font/font.h -nt "$make_font" ] || [ platform/font/font_decode.h -nt "$make_font" ] ||
   [ platform/font/glyph_model.h -nt "$make_font" ] || [ platform/font/glyph_pack.h -nt "$make_font" ]; then
  c++ -std=c++20 -O2 -Iplatform platform/font/make_font.cpp -o "$make_font"
fi

emcmake cmake -S web -B "$objects/cmake" -DCMAKE_BUILD_TYPE=Release \
  -DPATEDIT_MAKE_FONT="$make_font" -DPATEDIT_WEB_SITE="$site" ${PATEDIT_WEB_CMAKE_FLAGS:-} >/dev/null
cmake --build "$objects/cmake" -j"${PATEDIT_WEB_JOBS:-$(nproc)}"

if [ "$mode" = build ]; then
  echo "The page is in $site"
  exit 0
fi
port=${PATEDIT_WEB_PORT:-8080}
echo "patedit: http://127.0.0.1:$port/ (Ctrl+C stops the server)"
exec python3 "$root/web/serve.py" "$site" "$port"
