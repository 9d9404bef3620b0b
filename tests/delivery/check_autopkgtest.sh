#!/usr/bin/env bash
# The package's autopkgtests (debian/tests/control) against the built .deb, unpacked into a
# temporary root rather than installed, so the machine's package set stays as it is: each test
# script runs from the source tree with DULM_TEST_ROOT naming the root and AUTOPKGTEST_TMP a
# fresh folder, as autopkgtest runs it.
set -euo pipefail
deb=$(realpath "${1:?the .deb}")
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
failed=0
for test in $(sed -n 's/^Tests: *//p' debian/tests/control); do
  mkdir "$work/$test"
  if DULM_TEST_ROOT=$work/root AUTOPKGTEST_TMP=$work/$test "debian/tests/$test"; then
    echo "autopkgtest $test: PASS"
  else
    echo "autopkgtest $test: FAIL"
    failed=1
  fi
done
exit "$failed"
