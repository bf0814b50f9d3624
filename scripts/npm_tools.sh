#!/usr/bin/env bash
# Installs a test tool from the npm registry, at the version pinned here, into a folder
# of the build (never the caller's home or the system): axe-core for the page's
# accessibility test (tests/web/edges_test.py axe), Lighthouse for its audit benchmark
# (bench/web/lighthouse.py). Exit status 77 (skipped) when npm is missing or cannot
# install it.
#
#   scripts/npm_tools.sh FOLDER axe-core|lighthouse
set -u
folder=$1
case "$2" in
  axe-core) package=axe-core version=4.14.1 ;;
  # Lighthouse 13 wants Node 22; 12.2.3 runs on Debian's Node 20.
  lighthouse) package=lighthouse version=12.2.3 ;;
  *) echo "usage: scripts/npm_tools.sh FOLDER axe-core|lighthouse" >&2; exit 2 ;;
esac
installed="$folder/node_modules/$package/package.json"
if [ -f "$installed" ] && grep -q "\"version\": \"$version\"" "$installed"; then
  echo "$package $version is in $folder"
  exit 0
fi
if ! command -v npm >/dev/null; then
  echo "npm is not installed: $package skipped"
  exit 77
fi
mkdir -p "$folder"
# Its cache in the folder too, so that nothing is written to the caller's home.
if ! npm install --prefix "$folder" --cache "$folder/.npm-cache" --no-audit --no-fund \
    --no-save --save-exact "$package@$version" >"$folder/npm-$package.log" 2>&1; then
  echo "npm could not install $package@$version (see $folder/npm-$package.log): skipped"
  tail -n 5 "$folder/npm-$package.log"
  exit 77
fi
echo "$package $version installed in $folder"
