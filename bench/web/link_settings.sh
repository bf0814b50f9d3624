#!/usr/bin/env bash
# What each emscripten link setting would save of the page's transfer: relinks the
# page's patedit.js and patedit.wasm with one setting added at a time, into a scratch
# folder, and prints each output's size with gzip -9 beside the build's own.
#
#   bench/web/link_settings.sh [SITE]     SITE: the page's site folder, default build-web
#                                         (its objects are in SITE-obj)
set -euo pipefail
cd "$(dirname "$0")/../.."
site=$(realpath "${1:-build-web}")
objects=$site-obj/cmake
link=$objects/CMakeFiles/patedit.dir/link.txt
[ -f "$link" ] || { echo "no $link: build the page first (scripts/web.sh build)" >&2; exit 2; }
export NODE_PATH=/usr/share/nodejs
scratch=$(mktemp -d "${TMPDIR:-/tmp}/patedit-link.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

gz() { gzip -9 -c "$1" | wc -c; }
# Relinks into $scratch/NAME with the extra emcc arguments given.
relink() {
  local name=$1
  shift
  mkdir -p "$scratch/$name"
  local line
  line=$(sed "s| -o [^ ]*patedit.js| -o $scratch/$name/patedit.js|" "$link")
  (cd "$objects" && eval "$line $*") >"$scratch/$name.log" 2>&1 || return 1
}
report() {
  local name=$1 js=$2 wasm=$3
  printf '%-34s patedit.js %6d  patedit.wasm %7d  in all %7d  (%+d against the build)\n' \
    "$name" "$js" "$wasm" $((js + wasm)) $((js + wasm - base))
}

# Against the build's patedit.js as linked: the site's is minified after the link
# (web/minify.js), which the relinks here are not.
base_js=$(gz "$objects/linked/patedit.js")
base_wasm=$(gz "$site/patedit.wasm")
base=$((base_js + base_wasm))
report "the build" "$base_js" "$base_wasm"
report "the build, patedit.js minified" "$(gz "$site/patedit.js")" "$base_wasm"
for setting in -sBINARYEN_EXTRA_PASSES=-Oz -sWASM_BIGINT -sSUPPORT_ERRNO=0 -sDYNCALLS=0 \
               -sEXIT_RUNTIME=0 -sSTACK_OVERFLOW_CHECK=0 -sEVAL_CTORS; do
  name=${setting#-s}
  if relink "$name" "$setting"; then
    report "$setting" "$(gz "$scratch/$name/patedit.js")" "$(gz "$scratch/$name/patedit.wasm")"
  else
    printf '%-34s refused: %s\n' "$setting" "$(grep -m1 -i 'error' "$scratch/$name.log" || tail -n1 "$scratch/$name.log")"
  fi
done
if command -v wasm-opt >/dev/null; then
  wasm-opt -Oz --converge --enable-bulk-memory "$site/patedit.wasm" -o "$scratch/converged.wasm"
  report "wasm-opt -Oz --converge again" "$base_js" "$(gz "$scratch/converged.wasm")"
fi

# Where the WebAssembly's bytes go: its code and data sections, unpacked and with gzip -9.
python3 - "$site/patedit.wasm" <<'PY'
import gzip, sys
data = open(sys.argv[1], 'rb').read()
def leb(at):
    value = shift = 0
    while True:
        byte = data[at]; at += 1
        value |= (byte & 0x7F) << shift; shift += 7
        if byte < 0x80: return value, at
at, sections = 8, {}
while at < len(data):
    kind = data[at]
    size, start = leb(at + 1)
    sections[kind] = sections.get(kind, b'') + data[start:start + size]
    at = start + size
for kind, name in ((10, 'code'), (11, 'data')):
    body = sections.get(kind, b'')
    print(f'patedit.wasm {name}: {len(body) / 1024:.1f} KB, {len(gzip.compress(body, 9)) / 1024:.1f} KB with gzip -9')
PY
