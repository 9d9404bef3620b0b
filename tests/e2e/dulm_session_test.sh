#!/usr/bin/env bash
# End to end: the real dulm under its own Xvfb with a recording stand-in for the player.
# Select an item (green flash, name shown), Play (the stand-in gets the path and /Q while the
# window stays mapped; the screen comes back redrawn), then Quit (status 0).
set -u
build=${1:?build folder}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_session.sh"

work=$(mktemp -d)
# dulm remembers the folder it lists: in the test's own folder, not the user's.
export XDG_STATE_HOME="$work/state"
trap 'kill "$dulm_pid" 2>/dev/null; stop_xvfb; rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  echo "dulm printed [$(head -c 1000 "$work/stdout")]" \
    "and on standard error [$(head -c 1000 "$work/stderr")]"
  [ -n "${KEEP_SHOTS:-}" ] && cp "$work"/*.png "$work/stdout" "$work/stderr" "$KEEP_SHOTS"/ 2>/dev/null
  exit 1
}

copy_dulm "$build" "$work/bin"
mkdir -p "$work/voc dir"
for name in "CHORD.VOC" "it's me.voc" "ZAP.VOC"; do : >"$work/voc dir/$name"; done
cat >"$work/bin/vplay" <<'STANDIN'
#!/usr/bin/env bash
# Records its arguments and whether the dulm window was on screen while it ran.
{ printf '%s\n' "$@"; } >"$RECORD.args"
sleep 0.3
xwininfo -id "$(cat "$RECORD.wid")" 2>/dev/null | grep -o 'Map State: [A-Za-z]*' >"$RECORD.map"
STANDIN
chmod +x "$work/bin/vplay"

start_xvfb || fail "no Xvfb"
export RECORD="$work/record" VOC="$work/voc dir/" SDL_VIDEODRIVER=x11
(cd "$work" && exec "$work/bin/dulm" </dev/null >"$work/stdout" 2>"$work/stderr") &
dulm_pid=$!
find_window "$dulm_pid" || fail "no window"
echo "$WID" >"$RECORD.wid"
wait_for 'shoot "$work/start.png"; [ "$(pixel_of "$work/start.png" 320 300)" = "0000aa" ] &&
  [ "$(pixel_of "$work/start.png" 55 61)" = "ffff55" ]' 30
[ "$(pixel_of "$work/start.png" 320 300)" = "0000aa" ] || fail "background is not blue"
[ "$(pixel_of "$work/start.png" 55 61)" = "ffff55" ] || fail "item box 1 is not yellow"

# Capitals sort first: CHORD.VOC, ZAP.VOC, then "it's me.voc" as item 2, whose quote must
# survive the shell. The flash lasts 400 ms: screenshots follow each other from the click until
# the box is yellow again with the name shown, and one of them must have caught it green.
click_at 55 76
flashed=
wait_for 'shoot "$work/selected.png"; box=$(pixel_of "$work/selected.png" 55 76)
  [ "$box" = "00aa00" ] && flashed=yes
  [ "$box" = "ffff55" ] &&
  [ "$(count_colour "$work/selected.png" 181 430 299 448 ffffff)" -gt 10 ]' 10 ||
  fail "no yellow box with the name shown after the click (box: $box)"
[ -n "$flashed" ] || fail "no green flash"

click_at 408 440
wait_for '[ -s "$RECORD.map" ]' 10 ||
  fail "the player did not run ($(cat "$RECORD.args" 2>/dev/null | tr '\n' ' '))"
expected=$(printf '%s\n' "$work/voc dir/it's me.voc" "/Q")
[ "$(cat "$RECORD.args")" = "$expected" ] || fail "player got: $(cat "$RECORD.args")"
grep -q 'IsViewable' "$RECORD.map" || fail "window not mapped during play: $(cat "$RECORD.map")"

find_window "$dulm_pid" || fail "window did not come back"
wait_for 'shoot "$work/after.png"
  compare -metric AE "$work/start.png" "$work/after.png" null: 2>/dev/null' 10
[ "$(count_colour "$work/after.png" 181 430 299 448 ffffff)" -eq 0 ] || fail "name field not empty"
[ "$(pixel_of "$work/after.png" 400 429)" = "000000" ] || fail "Play frame not black again"
compare -metric AE "$work/start.png" "$work/after.png" null: 2>"$work/diff" ||
  fail "redrawn screen differs from the start screen in $(cat "$work/diff") pixels"

click_at 475 440
wait_for '! kill -0 "$dulm_pid" 2>/dev/null' 10 || fail "Quit did not end the program"
wait "$dulm_pid"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status"

[ -n "${KEEP_SHOTS:-}" ] && cp "$work"/*.png "$KEEP_SHOTS"/
echo "dulm session: select, flash, play, redraw, quit: passed"
