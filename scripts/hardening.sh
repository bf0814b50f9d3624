#!/usr/bin/env bash
# The hardening checks that CI runs after the ordinary tests, each in a build directory
# of its own: every test again under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/), the libFuzzer targets side by side for a bounded time (build-fuzz/),
# and clang-tidy over editor/, platform/, app/ and tools/. Any report fails the script.
# After each stage a line "ci: STAGE: N s" says how long it took.
#   PATEDIT_FUZZ_SECONDS   time for each fuzz target, default 60
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lap.sh

# clang with its sanitizer and libFuzzer runtimes, and clang-tidy, besides what the
# program and its tests need (scripts/packages.sh).
. scripts/packages.sh
scripts/install.sh "${program_packages[@]}" "${test_packages[@]}" "${hardening_packages[@]}"
lap "hardening: the tools"

jobs="$(nproc)"
root="$PWD"

# All but the window stress test, which measures the program's memory over minutes of
# keys: the sanitizers' quarantine and slowdown would make both figures meaningless.
# Nor the page's tests (web.*): neither the WebAssembly nor the page's JavaScript is
# built by clang, so they would only build and test the page a second time.
echo "== Every test under AddressSanitizer and UndefinedBehaviorSanitizer"
CC=clang CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPATEDIT_WERROR=ON -DPATEDIT_BENCH=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
  >/dev/null
cmake --build build-asan -j"$jobs"
lap "hardening: the sanitizers' build"
ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1 \
UBSAN_OPTIONS=print_stacktrace=1 \
LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp" \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" -E '^(window\.stress|web\..*)$'
lap "hardening: the tests under the sanitizers"

echo "== Fuzzing, ${PATEDIT_FUZZ_SECONDS:-60} s a target"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPATEDIT_WERROR=ON -DPATEDIT_FUZZ=ON -DBUILD_TESTING=OFF -DPATEDIT_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target pattern_reader_fuzz key_stream_fuzz palette_fuzz png_import_fuzz
lap "hardening: the fuzzers' build"
# Longer than the reader's 4096-byte buffer, so that refills are fuzzed; key streams
# long enough for a save, a 199-byte name and a load; palettes of 16 named colours
# with comments; PNGs of a few chunks, enough for a small picture's compressed rows.
declare -A max_len=([pattern_reader]=10000 [key_stream]=600 [palette]=2048 [png_import]=4096)
targets=(pattern_reader key_stream palette png_import)
mkdir -p build-fuzz/findings
# The four side by side, each for the whole time, each a process of its own.
declare -A fuzzing
for target in "${targets[@]}"; do
  # New inputs collect in build-fuzz/corpus/ (kept between local runs); the seeds in
  # fuzz/corpus/ are read only.
  work="build-fuzz/corpus/$target"
  mkdir -p "$work"
  "build-fuzz/fuzz/${target}_fuzz" -max_total_time="${PATEDIT_FUZZ_SECONDS:-60}" \
    -max_len="${max_len[$target]}" -timeout=30 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/findings/$target-" "$work" "fuzz/corpus/$target" \
    >"build-fuzz/$target.log" 2>&1 &
  fuzzing[$target]=$!
done
failed=0
for target in "${targets[@]}"; do
  if ! wait "${fuzzing[$target]}"; then
    tail -n 60 "build-fuzz/$target.log"
    echo "$target: the input is in build-fuzz/findings/; once fixed, keep it in tests/fuzz_regressions/$target/." >&2
    failed=1
    continue
  fi
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|DONE' "build-fuzz/$target.log" |
    sed "s/^/$target: /"
done
[ "$failed" -eq 0 ]
lap "hardening: fuzzing"

echo "== clang-tidy (.clang-tidy) on editor/, platform/, app/ and tools/"
# The generated font table lives in the build directory, so it is not among these.
# clang-tidy counts the warnings it hid in system headers on stderr: only noise.
find editor platform app tools -name '*.cpp' -print0 |
  xargs -0 -n 1 -P "$jobs" clang-tidy -p build-asan --quiet 2> >(grep -v 'warnings\? generated\.$' >&2)
lap "hardening: clang-tidy"
echo "hardening: all clean"
