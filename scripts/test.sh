#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the fuzzers briefly, the unit tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the whole suite on the normal build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)

echo "== fuzzers (short run)"
CC=clang CXX=clang++ scripts/build.sh build-fuzz -DDULM_FUZZ=ON
for f in build-fuzz/*_fuzzer; do
  [ -x "$f" ] || continue
  mkdir -p "build-fuzz/corpus-$(basename "$f")"
  "$f" -max_total_time="${FUZZ_SECONDS:-20}" -timeout=5 -print_final_stats=0 \
    "build-fuzz/corpus-$(basename "$f")" 2>&1 | tail -n 3
done

echo "== unit tests under sanitizers"
scripts/build.sh build-asan -DDULM_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan -L unit -j "$jobs" --output-on-failure

echo "== all tests"
scripts/build.sh build
ctest --test-dir build -j "$jobs" --output-on-failure
