#!/usr/bin/env bash
# Installs the Debian packages named that are not installed yet: apt-get as root,
# through sudo otherwise. It waits for an apt or dpkg run that holds the lock (up to
# 10 minutes). Without root and without sudo it names in one line the packages missing
# and the command that installs them as root, and fails.
#
#   scripts/install.sh PACKAGE...
set -euo pipefail
missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -gt 0 ] || exit 0

apt=(apt-get -o DPkg::Lock::Timeout=600)
install=("${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  echo "Missing Debian packages: ${missing[*]}; install them as root with: apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" "${apt[@]}" update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive "${install[@]}"
