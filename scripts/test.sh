#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the fuzzers briefly, the unit tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the whole suite on the normal build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)

echo "== fuzzers (short run)"
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDULM_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
fuzzers=$(cmake --build build-fuzz --target help | grep -o '[a-z_]*_fuzzer' | sort -u)
[ -z "$fuzzers" ] || cmake --build build-fuzz -j "$jobs" --target $fuzzers
for f in $fuzzers; do
  f=build-fuzz/$f
  corpus=build-fuzz/corpus-$(basename "$f")
  mkdir -p "$corpus"
  if ! "$f" -max_total_time="${FUZZ_SECONDS:-20}" -timeout=5 "$corpus" >"$f.log" 2>&1; then
    cat "$f.log"
    exit 1
  fi
  echo "$(basename "$f"): $(grep -c . "$f.log") log lines, $(tail -n 1 "$f.log")"
done

echo "== unit tests under sanitizers"
scripts/build.sh build-asan -DDULM_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan -L unit -j "$jobs" --output-on-failure

echo "== all tests"
scripts/build.sh build
ctest --test-dir build -j "$jobs" --output-on-failure
