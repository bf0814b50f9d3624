#!/usr/bin/env bash
# Runs a program on an Xvfb screen of its own, without a window manager, and exits with
# its status; 77 (skipped) when Xvfb is not installed.
#
#   on_xvfb.sh PROGRAM [ARG...]
set -u
. "$(dirname "$0")/xvfb.sh"
trap 'xvfb_stop || exit 1' EXIT
xvfb_start "$(basename "$1")"
"$@"
status=$?
xvfb_release_keys || exit 1
exit "$status"
