#!/usr/bin/env bash
# dulm's command line: --help and --version (-h, -V) print and exit 0, a bad option, a second
# path or a path that is neither a folder nor a voice file is an error (status 1, before any
# window), `dulm DIR` shows the same list as VOC=DIR/, and --last the folder listed last (the
# samples before any).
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
  grep -q '^Usage: dulm \[--last\] \[DIR | FILE\]' <<<"$out" || fail "$help printed: $out"
  grep -q 'Page Down, Page Up' <<<"$out" || fail "$help lists no keys: $out"
done
for version in --version -V; do
  out=$(env -u DISPLAY "$dulm" $version) || fail "$version exit status $?"
  grep -qx 'dulm [0-9][0-9.]*' <<<"$out" || fail "$version printed: $out"
done
mkdir "$work/locked" && chmod 000 "$work/locked"
: >"$work/notes.txt"
: >"$work/.hidden.voc"
while IFS='|' read -r args expected; do
  eval "set -- $args"
  expected=${expected//\$work/$work}
  env -u DISPLAY "$dulm" "$@" >"$work/out" 2>"$work/err" </dev/null
  status=$?
  [ "$status" -eq 1 ] || fail "dulm $args: status $status, not 1"
  grep -q -- "$expected" "$work/err" || fail "dulm $args said: $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "dulm $args printed on standard output: $(cat "$work/out")"
done <<'CASES'
--bogus|unrecognized option '--bogus'
-x|invalid option -- 'x'
one two|too many arguments
''|the path is empty
--help=x|doesn't allow an argument
"$work/missing"|^dulm: $work/missing: No such file or directory$
"$work/notes.txt"|^dulm: $work/notes.txt: not a folder or a voice file (\*.voc)$
"$work/.hidden.voc"|not a folder or a voice file
--last "$work/missing.voc"|^dulm: $work/missing.voc: No such file or directory$
CASES
# Root enters any folder: only another user sees the refusal.
if [ "$(id -u)" -ne 0 ]; then
  env -u DISPLAY "$dulm" "$work/locked" 2>"$work/err" </dev/null
  [ $? -eq 1 ] && grep -qx "dulm: $work/locked: Permission denied" "$work/err" ||
    fail "an unreadable folder: $(cat "$work/err")"
fi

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
# Nothing remembered yet: --last lists the samples beside the program.
rm -rf "$XDG_STATE_HOME"
(unset VOC && shoot_start_screen "$dulm" "$work/first-last.png" --last) || fail "no screen with --last"
VOC="$build/samples/" shoot_start_screen "$dulm" "$work/samples.png" || fail "no screen of the samples"
same_picture "$work/first-last.png" "$work/samples.png" || fail "--last at first: not the samples"
# Each listing is remembered: --last lists the folder of the run before.
(unset VOC && shoot_start_screen "$dulm" "$work/dir.png" "$work/sounds") || fail "no screen with DIR"
[ "$(cat "$XDG_STATE_HOME/dulm/last-folder")" = "$work/sounds" ] ||
  fail "remembered: $(cat "$XDG_STATE_HOME/dulm/last-folder")"
(unset VOC && shoot_start_screen "$dulm" "$work/last.png" --last) || fail "no screen with --last"
same_picture "$work/voc.png" "$work/last.png" || fail "--last shows another list than the last one"
echo "dulm command line: help, version, usage errors, paths, DIR as VOC, --last: passed"
