#!/usr/bin/env bash
# The package builds reproducibly: scripts/package.sh builds it a second time, later, from its
# own copy of the source in another folder (a path of another length), in another time zone,
# with another umask and with DEB_BUILD_OPTIONS=nocheck (which must not change the package),
# and the .deb must be the same bytes as DEB. On a difference, says which files differ.
set -u
deb=$(realpath "${1:?the .deb}")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

second=$(umask 0002 && TZ=Pacific/Kiritimati DEB_BUILD_OPTIONS=nocheck \
  "$here/../../scripts/package.sh" "$work/another/place") || fail "the second build failed"
sha256sum "$deb" "$second"
if ! cmp -s "$deb" "$second"; then
  for which in first second; do
    [ "$which" = first ] && file=$deb || file=$second
    dpkg-deb -R "$file" "$work/$which" && dpkg-deb -c "$file" >"$work/$which.list"
  done
  diff "$work/first.list" "$work/second.list"
  diff -r "$work/first" "$work/second"
  fail "two builds of the same source give different packages"
fi
echo "two builds, in other folders, at other times: the same .deb: passed"
