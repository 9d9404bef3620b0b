#!/usr/bin/env bash
# End to end: a click on Quit made as soon as the window appears ends the program, even when
# the list comes up only later because the folder is large (100,000 voice files): the click
# waits in the queue while the catalogue is read and must still act then.
set -u
build=${1:?build folder}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_session.sh"

start_work
fail() {
  echo "FAIL: $*"
  dulm_said
  exit 1
}

mkdir "$work/voc"
(cd "$work/voc" && seq -f "F%06g.VOC" 1 100000 | xargs touch) || fail "no folder of files"

start_xvfb || fail "no Xvfb"
export VOC="$work/voc/" SDL_VIDEODRIVER=x11
(cd "$build" && exec "$build/dulm" </dev/null >"$work/stdout" 2>"$work/stderr") &
dulm_pid=$!
find_window "$dulm_pid" || fail "no window"
shoot "$work/at-click.png"
click_at 475 440
wait_for '! kill -0 "$dulm_pid" 2>/dev/null' 30 ||
  fail "the early click on Quit was lost (list shown at the click:" \
    "$([ "$(pixel_of "$work/at-click.png" 320 300)" = "0000aa" ] && echo yes || echo no))"
wait "$dulm_pid"
status=$?
dulm_pid=
[ "$status" -eq 0 ] || fail "exit status $status"
