#!/usr/bin/env bash
# End to end: opening from the command line. `dulm FILE` lists FILE's folder and plays FILE at
# once through a recording stand-in for the player, then shows the list again; a path that is
# neither a folder nor a voice file ends with status 1 and a message before any window opens.
set -u
build=${1:?build folder}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_session.sh"

start_work

copy_dulm "$build" "$work/bin"
mkdir -p "$work/voc dir"
for name in CHORD.VOC ZAP.VOC; do : >"$work/voc dir/$name"; done
cat >"$work/bin/vplay" <<'STANDIN'
#!/usr/bin/env bash
printf '%s\n' "$@" >"$RECORD"
STANDIN
chmod +x "$work/bin/vplay"
export RECORD="$work/record" SDL_VIDEODRIVER=x11
unset VOC

start_xvfb || { fail "no Xvfb"; exit 1; }
timeout 20 "$work/bin/dulm" "$work/voc dir/NONE.VOC" </dev/null >"$work/stdout" 2>"$work/stderr"
status=$?
[ "$status" -eq 1 ] || fail "a missing file: status $status"
[ "$(cat "$work/stderr")" = "dulm: $work/voc dir/NONE.VOC: No such file or directory" ] ||
  fail "a missing file: the message"
[ ! -s "$work/stdout" ] && [ ! -e "$XDG_STATE_HOME" ] || fail "a missing file: more was done"

(cd "$work" && exec "$work/bin/dulm" "voc dir/ZAP.VOC" </dev/null >"$work/stdout" 2>"$work/stderr") &
dulm_pid=$!
wait_for '[ -s "$RECORD" ]' 30 || { fail "the file was not played"; exit 1; }
[ "$(cat "$RECORD")" = "$(printf '%s\n' "voc dir/ZAP.VOC" /Q)" ] || fail "played: $(cat "$RECORD")"
find_window "$dulm_pid" || { fail "no window after the play"; exit 1; }
# ZAP.VOC is item 1: after the play the list is back, its box yellow and the name field empty.
wait_for 'shoot "$work/after.png"; [ "$(pixel_of "$work/after.png" 55 61)" = "ffff55" ] &&
  [ "$(count_colour "$work/after.png" 181 430 299 448 ffffff)" -eq 0 ]' 10 ||
  fail "no list after the play"
[ "$(cat "$XDG_STATE_HOME/dulm/last-folder")" = "$work/voc dir" ] || fail "the folder not remembered"
click_at 475 440
wait_for '! kill -0 "$dulm_pid" 2>/dev/null' 10 || fail "Quit did not end the program"
wait "$dulm_pid"
status=$?
dulm_pid=
[ "$status" -eq 0 ] || fail "exit status $status"
[ "$failures" -eq 0 ] || exit 1
echo "dulm open: a file played at start, a missing path refused before a window: passed"
