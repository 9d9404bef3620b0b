#!/usr/bin/env bash
# Installs what is missing, then runs the named stages, or, without a name, every stage in order,
# as CI runs them:
#   build      the normal build with the tests (build/)
#   vplay      vplay configured and built alone, with nothing but SDL2's headers (build-vplay/)
#   fuzz       the fuzzers briefly (build-fuzz/, clang), seeded with the built fonts and samples
#              and the scan's hostile files
#   asan       the unit tests under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/)
#   all-tests  the whole suite, end-to-end tests included, on the normal build
#   clang      everything built by clang++, and its unit tests (build-clang/)
#   install    a normal user's build, install and uninstall without the tests
#   package    the Debian package built the source way (with its unit tests; lintian, validators,
#              unpacked run, its autopkgtests) and built once more to compare the bytes
#   cross      cross builds for i386 and s390x (build-cross/), their unit tests under qemu-user,
#              and vplay's output compared with the normal build's
#   fallbacks  the unit tests of a build that takes every POSIX fallback of a Linux-only call
#              (build-fallbacks/, DULM_FORCE_FALLBACKS)
# Each stage prints its name, and its time when it ends; a test run also prints how many tests
# were skipped and why. A stage is a function stage_NAME and its name in `stages`. Sourced, the
# script only defines its functions (tests/delivery/test_stages_test.sh).
jobs=${BUILD_JOBS:-$(nproc)}  # the parallel jobs of builds and test runs

stages=(build vplay fuzz asan all-tests clang install package cross fallbacks)

# Runs ctest in DIR with further arguments, then names the tests that skipped and their reasons
# (a GoogleTest case's GTEST_SKIP message, or a script's last line before it exits with 77).
run_tests() {
  local dir=$1
  shift
  local out
  out=$(mktemp)
  local status=0
  ctest --test-dir "$dir" -j "$jobs" --timeout 300 --output-on-failure "$@" | tee "$out" ||
    status=$?
  report_skips "$out" "$dir/Testing/Temporary/LastTest.log"
  rm -f "$out"
  return "$status"
}

# The count of skipped tests in ctest's summary OUT, and each one's reason from its LOG.
report_skips() {
  local skipped
  skipped=$(grep -E '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$1" |
    sed -E 's/^[[:space:]]*[0-9]+ - (.*) \(Skipped\)$/\1/' || true)
  if [ -z "$skipped" ]; then
    echo "skipped: 0"
    return
  fi
  echo "skipped: $(wc -l <<<"$skipped")"
  local name
  while IFS= read -r name; do
    echo "  $name: $(skip_reason "$2" "$name")"
  done <<<"$skipped"
}

# The reason test NAME gave in LOG: the line after GoogleTest's "Skipped", else its output's
# last line.
skip_reason() {
  awk -v name="$2" '
    $0 ~ /^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); current = $0; next }
    current != name { next }
    /^<end of output>$/ { if (reason == "") reason = last; print reason; exit }
    after_skip { reason = $0; after_skip = 0 }
    / Skipped$/ { after_skip = 1 }
    /^\[/ { next }
    { last = $0 }
  ' "$1"
}

stage_build() {
  scripts/build.sh build --preset=default
}

stage_vplay() {
  rm -rf build-vplay
  cmake -S vplay -B build-vplay -DCMAKE_BUILD_TYPE=RelWithDebInfo >build-vplay.log 2>&1 ||
    { cat build-vplay.log; return 1; }
  mv -f build-vplay.log build-vplay/configure.log
  cmake --build build-vplay -j "$jobs" >/dev/null
  build-vplay/vplay --version
}

stage_fuzz() {
  # Each fuzz/NAME_fuzzer.cpp is the fuzzer NAME_fuzzer.
  local fuzzers
  fuzzers=$(find fuzz -name '*_fuzzer.cpp' -printf '%f\n' | sed 's/\.cpp$//' | sort)
  BUILD_TARGETS="$fuzzers make_scan_files vplay fonts samples" scripts/build.sh build-fuzz \
    --preset=fuzzing
  # The files that once made the scan replay repeats or overflow its counts seed the voice-file
  # fuzzers, and the fuzzer of repeats allows each input 1 s, which such a scan exceeded.
  local scan_seeds=build-fuzz/scan-seeds
  mkdir -p "$scan_seeds"
  build-fuzz/bench/vplay/make_scan_files "$scan_seeds" 20000
  # A WAV of ours with a text and a marker as cue points seeds the reader of cue points.
  build-fuzz/vplay -q --wav "$scan_seeds/cues.wav" build-fuzz/samples/TEXT.VOC
  local name
  for name in $fuzzers; do
    local f=build-fuzz/$name corpus=build-fuzz/corpus-$name
    mkdir -p "$corpus"
    local s
    for s in $(fuzz_seeds "$name"); do cp -f "$s" "$corpus/"; done
    if ! "$f" -max_total_time="${FUZZ_SECONDS:-20}" -timeout="$(fuzz_seconds_per_input "$name")" \
      "$corpus" >"$f.log" 2>&1; then
      cat "$f.log"
      return 1
    fi
    echo "$name: $(tail -n 1 "$f.log")"
  done
}
fuzz_seeds() {
  case $1 in
    font_fuzzer) echo build-fuzz/*.CHR ;;
    voc_fuzzer | wav_fuzzer | voc_repeat_fuzzer)
      echo build-fuzz/samples/*.VOC build-fuzz/scan-seeds/*.voc
      ;;
    cue_fuzzer) echo build-fuzz/scan-seeds/cues.wav ;;
  esac
}
fuzz_seconds_per_input() {
  case $1 in
    voc_repeat_fuzzer) echo 1 ;;
    *) echo 5 ;;
  esac
}

stage_asan() {
  scripts/build.sh build-asan --preset=sanitizers
  # Leaks inside system libraries are not ours to judge (tests/sanitizers/lsan.supp).
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp" run_tests build-asan -L unit
}

stage_all-tests() {
  run_tests build
}

stage_clang() {
  scripts/build.sh build-clang --preset=clang
  run_tests build-clang -L unit
}

stage_install() {
  timeout 900 tests/delivery/check_install.sh . build
}

stage_package() {
  local deb
  deb=$(scripts/package.sh build-deb)
  echo "$deb"
  timeout 600 tests/delivery/check_package.sh "$deb" build
  timeout 300 tests/delivery/check_autopkgtest.sh "$deb"
  timeout 900 tests/delivery/check_reproducible.sh "$deb"
}

stage_fallbacks() {
  scripts/build.sh build-fallbacks --preset=fallbacks
  run_tests build-fallbacks -L unit
}

stage_cross() {
  local arch
  for arch in i386 s390x; do
    timeout 1200 scripts/cross-test.sh "$arch" build
  done
}

run_stage() {
  local name=$1 start=$SECONDS
  echo "== $name"
  "stage_$name"
  echo "== $name: $((SECONDS - start)) s"
}

main() {
  set -euo pipefail
  cd "$(dirname "$0")/.."
  local name
  for name in "$@"; do
    if ! declare -F "stage_$name" >/dev/null; then
      echo "test.sh: no stage \"$name\"; the stages: ${stages[*]}" >&2
      exit 2
    fi
  done
  [ $# -gt 0 ] || set -- "${stages[@]}"
  scripts/deps.sh
  for name in "$@"; do
    run_stage "$name"
  done
}

[ "${BASH_SOURCE[0]}" != "$0" ] || main "$@"
