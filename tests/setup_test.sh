#!/usr/bin/env bash
# The set-up as a new user meets it.
#
#   setup_test.sh configure CMAKE SOURCE_DIR   cmake configures with only the program's
#        own dependencies, and its summary names what each extra that stays off misses
#   setup_test.sh install SOURCE_DIR           scripts/install.sh with stand-ins for
#        id, dpkg-query, apt-get and sudo: it installs only what is missing, waits for
#        the apt lock, and without root and sudo says what to run and fails
# Its scratch directory is under $PATEDIT_SCRATCH (set by CTest) or $TMPDIR.
set -u
mode=$1
fail() {
  echo "FAIL ($mode): $*"
  exit 1
}
root=${PATEDIT_SCRATCH:-${TMPDIR:-/tmp}}
mkdir -p "$root" || exit 1
work=$(mktemp -d "$root/setup-$mode.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

case "$mode" in
  configure)
    cmake=$2 source=$3
    # configures NAME FLAGS...: configures into a fresh directory; its output in $work/NAME.log
    configures() {
      local name=$1
      shift
      "$cmake" -S "$source" -B "$work/$name" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" \
        >"$work/$name.log" 2>&1 || { cat "$work/$name.log"; fail "$name: configure failed"; }
    }
    says() {
      grep -qxF -- "--   $2" "$work/$1.log" || { cat "$work/$1.log"; fail "$1: no line '$2'"; }
    }
    # Only what the program needs: no GoogleTest, no Google Benchmark, no libXtst.
    # Empty cache entries stand for what the machine lacks.
    configures program-only -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
      -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DX11_Xtst_LIB= -DX11_Xtst_INCLUDE_PATH=
    says program-only "tests: off, missing GoogleTest (libgtest-dev libgmock-dev)"
    says program-only "benchmarks: off, missing Google Benchmark (libbenchmark-dev)"
    grep -q 'CMake Warning' "$work/program-only.log" && { cat "$work/program-only.log"; fail "warnings"; }
    # The tests without libXtst and xdotool: the window tests stay off and say why.
    configures no-xtst -DX11_Xtst_LIB= -DX11_Xtst_INCLUDE_PATH= -DPATEDIT_TOOL_xdotool= \
      -DPATEDIT_BENCH=OFF
    if grep -q '^--   tests: on$' "$work/no-xtst.log"; then
      says no-xtst "window tests: off, missing xdotool (xdotool)"
      says no-xtst "window late wake-up test: off, missing libXtst (libxtst-dev)"
      grep -q 'window\.' "$work/no-xtst/tests/CTestTestfile.cmake" && fail "window tests are on"
    fi
    configures no-tests -DBUILD_TESTING=OFF -DPATEDIT_BENCH=OFF
    says no-tests "tests: off (BUILD_TESTING/PATEDIT_TESTS)"
    [ -e "$work/no-tests/tests" ] && fail "BUILD_TESTING=OFF configured the tests"
    ;;
  install)
    source=$2
    bin=$work/bin
    mkdir -p "$bin"
    # Stand-ins: installed packages are listed in $work/installed; apt-get and sudo
    # log their arguments.
    printf 'g++\ncmake\n' >"$work/installed"
    cat >"$bin/dpkg-query" <<EOS
#!/bin/bash
grep -qxF -- "\${!#}" "$work/installed" && printf 'install ok installed'
EOS
    cat >"$bin/apt-get" <<EOS
#!/bin/bash
echo "apt-get \$*" >>"$work/log"
EOS
    cat >"$bin/sudo" <<EOS
#!/bin/bash
echo "sudo" >>"$work/log"
exec "\$@"
EOS
    cat >"$bin/id" <<EOS
#!/bin/bash
echo "\$FAKE_UID"
EOS
    chmod +x "$bin"/*
    # PATH holds the stand-ins and the few real tools the script uses, but no sudo
    # unless a case puts it there.
    real=$work/real
    mkdir -p "$real"
    for tool in bash grep env; do ln -s "$(command -v "$tool")" "$real/$tool"; done
    run() {  # run UID WITH_SUDO PACKAGE...
      local uid=$1 with_sudo=$2
      shift 2
      rm -f "$work/log"
      local path="$bin-nosudo:$real"
      [ "$with_sudo" = yes ] && path="$bin:$real"
      FAKE_UID=$uid PATH="$path" bash "$source/scripts/install.sh" "$@" >"$work/out" 2>"$work/err"
    }
    mkdir -p "$bin-nosudo"
    for tool in dpkg-query apt-get id; do ln -s "$bin/$tool" "$bin-nosudo/$tool"; done

    run 0 no g++ cmake || fail "all installed: status $?"
    [ ! -e "$work/log" ] || fail "all installed, yet: $(cat "$work/log")"

    run 0 no g++ libsdl2-dev unifont || fail "as root: status $?"
    grep -qx 'apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends libsdl2-dev unifont' \
      "$work/log" || fail "as root: $(cat "$work/log")"
    grep -q 'update' "$work/log" || fail "as root, no update: $(cat "$work/log")"
    ! grep -q sudo "$work/log" || fail "root used sudo"

    run 1000 yes libsdl2-dev || fail "with sudo: status $?"
    [ "$(head -n1 "$work/log")" = sudo ] || fail "with sudo: $(cat "$work/log")"
    grep -q 'DPkg::Lock::Timeout=600 install .* libsdl2-dev$' "$work/log" || fail "with sudo: $(cat "$work/log")"

    if run 1000 no g++ libsdl2-dev unifont; then fail "without root and sudo it succeeded"; fi
    [ ! -e "$work/log" ] || fail "without root and sudo it ran: $(cat "$work/log")"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "not one line: $(cat "$work/err")"
    grep -q 'libsdl2-dev unifont.*apt-get install -y --no-install-recommends libsdl2-dev unifont$' \
      "$work/err" || fail "the line says: $(cat "$work/err")"
    grep -q 'g++' "$work/err" && fail "names an installed package: $(cat "$work/err")"
    ;;
  *)
    fail "unknown mode"
    ;;
esac
echo "PASS ($mode)"
