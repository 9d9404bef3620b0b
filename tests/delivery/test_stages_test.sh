#!/usr/bin/env bash
# scripts/test.sh: an unknown stage is refused before anything runs, naming the stages; after a
# test run the skipped tests are counted and each is named with its reason (a GoogleTest case's
# GTEST_SKIP message, else a script's last line), from ctest's summary and log (fixtures in
# skips/).
set -u
here=$(cd "$(dirname "$0")" && pwd)
script=$here/../../scripts/test.sh
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

out=$("$script" build no-such-stage 2>&1)
status=$?
[ "$status" -eq 2 ] || fail "an unknown stage: status $status"
[[ $out == 'test.sh: no stage "no-such-stage"; the stages: build vplay fuzz asan all-tests '* ]] ||
  fail "an unknown stage: [$out]"

# shellcheck source=SCRIPTDIR/../../scripts/test.sh
. "$script"
report=$(report_skips "$here/skips/summary.txt" "$here/skips/LastTest.log")
expected='skipped: 2
  WavTargets.AFullDiskLeavesAFilledTargetWhole: mounting a small tmpfs needs root
  needs_a_tool: no xdotool here'
[ "$report" = "$expected" ] || fail "the skips of a run: [$report]"
report=$(report_skips /dev/null /dev/null)
[ "$report" = "skipped: 0" ] || fail "a run without skips: [$report]"

[ "$failures" -eq 0 ] || exit 1
echo "test stages: an unknown stage refused, skips counted with their reasons: passed"
