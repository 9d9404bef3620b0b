#!/usr/bin/env bash
# dulm's command line: --help and --version (-h, -V) print and exit 0, a bad option or a second
# directory is a usage error (status 1, before any window), and `dulm DIR` shows the same list
# as VOC=DIR/.
set -u
build=$(realpath "${1:?build folder}")
here=$(cd "$(dirname "$0")" && pwd)
export LC_ALL=C # getopt's messages in English
. "$here/../e2e/xvfb_session.sh"
. "$here/dulm_screen.sh"

dulm=$build/dulm

# No display at all: none of these may need one.
for help in --help -h; do
  out=$(env -u DISPLAY "$dulm" $help) || fail "$help exit status $?"
  grep -q '^Usage: dulm \[DIR\]' <<<"$out" || fail "$help printed: $out"
  grep -q 'Page Down, Page Up' <<<"$out" || fail "$help lists no keys: $out"
done
for version in --version -V; do
  out=$(env -u DISPLAY "$dulm" $version) || fail "$version exit status $?"
  grep -qx 'dulm [0-9][0-9.]*' <<<"$out" || fail "$version printed: $out"
done
while IFS='|' read -r args expected; do
  eval "set -- $args"
  env -u DISPLAY "$dulm" "$@" >"$work/out" 2>"$work/err" </dev/null
  status=$?
  [ "$status" -eq 1 ] || fail "dulm $args: status $status, not 1"
  grep -q -- "$expected" "$work/err" || fail "dulm $args said: $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "dulm $args printed on standard output: $(cat "$work/out")"
done <<'CASES'
--bogus|unrecognized option '--bogus'
-x|invalid option -- 'x'
one two|too many arguments
''|the directory name is empty
--help=x|doesn't allow an argument
CASES

mkdir -p "$work/sounds"
for name in BELL.VOC CHORD.VOC "with space.voc"; do : >"$work/sounds/$name"; done
start_xvfb || fail "no Xvfb"
export SDL_VIDEODRIVER=x11
VOC="$work/sounds/" shoot_start_screen "$dulm" "$work/voc.png" || fail "no screen with VOC"
(unset VOC && shoot_start_screen "$dulm" "$work/dir.png" "$work/sounds") || fail "no screen with DIR"
same_picture "$work/voc.png" "$work/dir.png" || fail "dulm DIR shows another list than VOC=DIR/"
VOC="$work/sounds/" shoot_start_screen "$dulm" "$work/override.png" "$work" ||
  fail "no screen with VOC and DIR"
! same_picture "$work/voc.png" "$work/override.png" || fail "DIR did not take the place of VOC"
echo "dulm command line: help, version, usage errors, DIR as VOC: passed"
