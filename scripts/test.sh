#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the fuzzers briefly (seeded with the
# built fonts and samples, and the scan's hostile files), the unit tests under AddressSanitizer
# and UndefinedBehaviorSanitizer, the whole suite, end-to-end tests included, on the normal
# build; then a normal user's build, install and uninstall without the tests, and the Debian
# package built the source way (with its unit tests; lintian, validators, unpacked run, its
# autopkgtests) and built once more to compare the bytes; then cross builds for i386 and s390x
# with their unit tests under qemu-user and vplay's output compared with the native build's;
# last, the unit tests of a build that takes every POSIX fallback (DULM_FORCE_FALLBACKS).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=${BUILD_JOBS:-$(nproc)}  # the parallel jobs of builds and test runs

echo "== build"
scripts/build.sh build -DBUILD_TESTING=ON

echo "== fuzzers (short run)"
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDULM_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
fuzzers=$(cmake --build build-fuzz --target help | grep -o '[a-z_]*_fuzzer' | sort -u)
[ -z "$fuzzers" ] || cmake --build build-fuzz -j "$jobs" --target $fuzzers
# The files that once made the scan replay repeats or overflow its counts seed the voice-file
# fuzzers, and the fuzzer of repeats allows each input 1 s, which such a scan exceeded.
scan_seeds=build-fuzz/scan-seeds
mkdir -p "$scan_seeds"
build/bench/vplay/make_scan_files "$scan_seeds" 20000
seed() {
  case $1 in
    font_fuzzer) echo build/*.CHR ;;
    voc_fuzzer | wav_fuzzer | voc_repeat_fuzzer) echo build/samples/*.VOC "$scan_seeds"/*.voc ;;
  esac
}
seconds_per_input() {
  case $1 in
    voc_repeat_fuzzer) echo 1 ;;
    *) echo 5 ;;
  esac
}
for name in $fuzzers; do
  f=build-fuzz/$name
  corpus=build-fuzz/corpus-$name
  mkdir -p "$corpus"
  for s in $(seed "$name"); do cp -f "$s" "$corpus/"; done
  if ! "$f" -max_total_time="${FUZZ_SECONDS:-20}" -timeout="$(seconds_per_input "$name")" \
    "$corpus" >"$f.log" 2>&1; then
    cat "$f.log"
    exit 1
  fi
  echo "$name: $(tail -n 1 "$f.log")"
done

echo "== unit tests under sanitizers"
scripts/build.sh build-asan -DBUILD_TESTING=ON -DDULM_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan -L unit -j "$jobs" --timeout 300 --output-on-failure

echo "== all tests"
ctest --test-dir build -j "$jobs" --timeout 300 --output-on-failure

echo "== programs without tests, installed by a normal user"
timeout 900 tests/delivery/check_install.sh . build

echo "== Debian package"
deb=$(scripts/package.sh build-deb)
echo "$deb"
timeout 600 tests/delivery/check_package.sh "$deb" build
timeout 300 tests/delivery/check_autopkgtest.sh "$deb"
timeout 900 tests/delivery/check_reproducible.sh "$deb"

echo "== cross builds under qemu-user (i386, s390x)"
for arch in i386 s390x; do
  timeout 1200 scripts/cross-test.sh "$arch" build
done

echo "== POSIX fallbacks forced on (unit tests)"
scripts/build.sh build-fallbacks -DBUILD_TESTING=ON -DDULM_FORCE_FALLBACKS=ON -DDULM_BENCHMARKS=OFF
ctest --test-dir build-fallbacks -L unit -j "$jobs" --timeout 300 --output-on-failure
