#!/usr/bin/env bash
# End to end: the text screen in the window, under a private Xvfb with a stand-in player beside
# a copy of dulm. While the player runs the window stays mapped and shows its line; a key typed
# in the window reaches it; a player that fails keeps its text until a key; SIGTERM while it
# sleeps ends both, and so it does with a player that ignores the ending signals and its child,
# also at the display's end; Ctrl+C in the window ends it; with VOC unset the explanation is on
# the text screen and a key, SIGTERM or the window's end ends it with status 0; the real vplay
# plays on the text screen and a key stops it.
set -u
build=${1:?build folder}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_session.sh"

start_work

copy_dulm "$build" "$work/bin" TEXT8X16.HEX
mkdir -p "$work/voc"
: >"$work/voc/BIRD.VOC"
# The stand-in does what $RECORD.mode says: "read" prints a line, records what is typed and
# exits 0; "fail" prints an error and exits 2; "sleep" records its pid and sleeps; "stubborn"
# ignores SIGHUP, SIGTERM and SIGINT, starts a child that ignores them too, records both pids
# and waits.
cat >"$work/bin/vplay" <<'STANDIN'
#!/bin/sh
case $(cat "$RECORD.mode") in
  read)
    echo "STAND-IN PLAYS $1"
    : >"$RECORD.ready"
    read -r line
    printf '%s\n' "$line" >"$RECORD.read"
    ;;
  fail)
    echo "vplay: $1: not a voice file" >&2
    : >"$RECORD.done"
    exit 2
    ;;
  sleep)
    echo $$ >"$RECORD.pid"
    exec sleep 60
    ;;
  stubborn)
    trap '' HUP TERM INT
    sleep 60 &
    echo $! >"$RECORD.child"
    echo $$ >"$RECORD.pid"
    wait
    ;;
esac
STANDIN
chmod +x "$work/bin/vplay"

start_xvfb || { echo "FAIL: no Xvfb"; exit 1; }
export RECORD="$work/record" SDL_VIDEODRIVER=x11

# Light-grey pixels (the text screen's default colour) in text rows first … last.
text_pixels() {
  local shot=$1 first=$2 last=$3
  count_colour "$shot" 0 $((40 + 16 * first)) 639 $((40 + 16 * last + 15)) aaaaaa
}

# A process that still runs (a zombie whose parent is gone has ended: it waits to be reaped).
running() { [ -e "/proc/$1" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null; }

map_state() { xwininfo -id "$WID" 2>/dev/null | grep -o 'Map State: [A-Za-z]*'; }

# Starts dulm (its program folder given, bin by default) and waits for its window; with VOC
# set, also for the list (the blue background), which takes clicks from then on.
start_dulm() {
  (cd "$work" && exec "$work/${1:-bin}/dulm" </dev/null >"$work/stdout" 2>"$work/stderr") &
  dulm_pid=$!
  find_window "$dulm_pid" || return 1
  [ -z "${VOC:-}" ] || wait_for 'shoot "$work/list.png"
    [ "$(pixel_of "$work/list.png" 320 300)" = "0000aa" ]' 30
}

# Selects the first item, waits until its name shows (the flash is over), then presses Play.
play() {
  rm -f "$RECORD".*
  echo "$1" >"$RECORD.mode"
  click_at 55 46
  wait_for 'shoot "$work/selected.png"
    [ "$(count_colour "$work/selected.png" 181 430 299 448 ffffff)" -gt 10 ] &&
    [ "$(pixel_of "$work/selected.png" 55 46)" = "ffff55" ]' 10 ||
    fail "selecting did not show the name"
  click_at 408 440
}

ended_within() {
  wait_for '! kill -0 "$dulm_pid" 2>/dev/null' "$1"
}

export VOC="$work/voc/"
start_dulm || fail "no window or no list"

# A player that reads: its line on the text screen, the window mapped, the typed line read.
play read
if wait_for '[ -e "$RECORD.ready" ]' 10; then
  wait_for 'shoot "$work/playing.png"; [ "$(text_pixels "$work/playing.png" 0 0)" -gt 100 ]' 5 ||
    fail "the player's line is not on the text screen"
  [ "$(map_state)" = "Map State: IsViewable" ] || fail "window not mapped during play: $(map_state)"
  [ "$(xdotool getwindowname "$WID")" = "BIRD.VOC — playing (Space pauses, other keys stop)" ] ||
    fail "title during play: $(xdotool getwindowname "$WID")"
  [ "$(pixel_of "$work/playing.png" 320 300)" = "000000" ] || fail "not the text screen"
  xdotool type --window "$WID" "one two"
  key_in_window Return
  wait_for '[ -s "$RECORD.read" ]' 10 || fail "the typed line did not reach the player"
  [ "$(cat "$RECORD.read" 2>/dev/null)" = "one two" ] || fail "player read: $(cat "$RECORD.read")"
  wait_for 'shoot "$work/back.png"; [ "$(pixel_of "$work/back.png" 320 300)" = "0000aa" ]' 10 ||
    fail "status 0 did not return to the list at once"
  [ "$(xdotool getwindowname "$WID")" = "Sound Blaster VOC Player — BIRD.VOC" ] ||
    fail "title after play: $(xdotool getwindowname "$WID")"
else
  fail "the player did not run"
fi

# A failing player: its text stays with our line until a key, then the list comes back.
play fail
if wait_for '[ -e "$RECORD.done" ]' 10; then
  # Our line, in bright white, below the player's error.
  wait_for 'shoot "$work/failed.png";
    [ "$(count_colour "$work/failed.png" 0 56 639 71 ffffff)" -gt 100 ]' 10 ||
    fail "no line asking for a key"
  [ "$(text_pixels "$work/failed.png" 0 0)" -gt 100 ] || fail "the error is not kept on screen"
  [ "$(pixel_of "$work/failed.png" 320 300)" = "000000" ] || fail "left the text screen"
  key_in_window space
  wait_for 'shoot "$work/back2.png"; [ "$(pixel_of "$work/back2.png" 320 300)" = "0000aa" ]' 10 ||
    fail "the key did not return to the list"
else
  fail "the failing player did not run"
fi

# SIGTERM while the player sleeps: both end within 3 s, dulm with status 0.
play sleep
if wait_for '[ -s "$RECORD.pid" ]' 10; then
  player=$(cat "$RECORD.pid")
  kill -TERM "$dulm_pid"
  ended_within 3 || fail "dulm still runs 3 s after SIGTERM"
  wait "$dulm_pid"
  status=$?
  [ "$status" -eq 0 ] || fail "SIGTERM during play: status $status"
  wait_for '! running "$player"' 1 || fail "the player outlived dulm"
  kill -KILL "$player" 2>/dev/null
else
  fail "the sleeping player did not run"
  kill "$dulm_pid"
fi
dulm_pid=

# A player that ignores the ending signals, and its child: SIGTERM ends dulm and them all.
start_dulm || fail "no window or no list for the stubborn player"
play stubborn
if wait_for '[ -s "$RECORD.pid" ] && [ -s "$RECORD.child" ]' 10; then
  player=$(cat "$RECORD.pid") child=$(cat "$RECORD.child")
  kill -TERM "$dulm_pid"
  ended_within 10 || fail "dulm still runs 10 s after SIGTERM with a stubborn player"
  wait "$dulm_pid"
  status=$?
  [ "$status" -eq 0 ] || fail "SIGTERM during a stubborn play: status $status"
  running "$player" && fail "the stubborn player outlived dulm"
  running "$child" && fail "the stubborn player's child outlived dulm"
  kill -KILL "$player" "$child" 2>/dev/null
else
  fail "the stubborn player did not run"
  kill "$dulm_pid"
fi
dulm_pid=

# Ctrl+C typed in the window outside a command ends the program as Quit does.
start_dulm || fail "no window or no list for Ctrl+C"
key_in_window ctrl+c
ended_within 5 || fail "Ctrl+C in the window did not end the program"
wait "$dulm_pid"
status=$?
[ "$status" -eq 0 ] || fail "Ctrl+C in the window: status $status"
dulm_pid=

# VOC unset: the explanation on the text screen; a key in the window ends with status 0.
unset VOC
start_dulm || fail "no window without VOC"
wait_for 'shoot "$work/novoc.png"; [ "$(text_pixels "$work/novoc.png" 0 5)" -gt 500 ]' 10 ||
  fail "the explanation is not on the text screen"
[ "$(text_pixels "$work/novoc.png" 6 6)" -gt 100 ] || fail "no line naming dulm DIR under the explanation"
[ "$(text_pixels "$work/novoc.png" 8 24)" -eq 0 ] || fail "text below the explanation"
key_in_window x
ended_within 5 || fail "the key did not end the program"
wait "$dulm_pid"
status=$?
[ "$status" -eq 0 ] || fail "VOC missing: status $status"
[ ! -s "$work/stdout" ] || fail "VOC missing: the terminal got [$(cat "$work/stdout")]"
dulm_pid=

# VOC unset, and a quit request during the explanation, SIGTERM or the window destroyed: it ends
# as Quit does, with status 0.
for request in sigterm window; do
  start_dulm || fail "no window without VOC ($request)"
  wait_for 'shoot "$work/novoc.png"; [ "$(text_pixels "$work/novoc.png" 0 5)" -gt 500 ]' 10 ||
    fail "the explanation is not on the text screen ($request)"
  case $request in
    sigterm) kill -TERM "$dulm_pid" ;;
    window) xdotool windowclose "$WID" ;;
  esac
  ended_within 5 || fail "a quit request ($request) during the explanation did not end dulm"
  wait "$dulm_pid"
  status=$?
  [ "$status" -eq 0 ] || fail "a quit request ($request) during the explanation: status $status"
  dulm_pid=
done

# The real vplay on SDL's disk audio driver, with a voice file of 30 s: the window shows the
# text screen while it plays, and a key typed in the window stops it.
long_voc() {
  local rate_byte=131 seconds=30 # 8000 Hz: 256 - 1000000 / 8000
  local data=$((8000 * seconds)) length
  length=$((data + 2))
  printf 'Creative Voice File\032\032\000\012\001\051\021'
  printf "\\001\\$(printf %03o $((length & 255)))\\$(printf %03o $(((length >> 8) & 255)))"
  printf "\\$(printf %03o $((length >> 16)))\\$(printf %03o $rate_byte)\\000"
  head -c "$data" /dev/zero | tr '\0' '\200'
  printf '\000'
}
copy_dulm "$build" "$work/real" vplay TEXT8X16.HEX
mkdir -p "$work/real voc"
long_voc >"$work/real voc/LONG.VOC"
export VOC="$work/real voc/" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
if start_dulm real; then
  click_at 408 440
  if wait_for '[ -s "$work/audio.raw" ]' 10; then
    shoot "$work/vplay.png"
    [ "$(map_state)" = "Map State: IsViewable" ] || fail "window not mapped while vplay plays"
    [ "$(pixel_of "$work/vplay.png" 320 300)" = "000000" ] ||
      fail "no text screen while vplay plays: $(pixel_of "$work/vplay.png" 320 300) at (320, 300)"
    key_in_window q
    wait_for 'shoot "$work/stopped.png"; [ "$(pixel_of "$work/stopped.png" 320 300)" = "0000aa" ]' 10 ||
      fail "a key in the window did not stop vplay"
  else
    fail "vplay wrote no audio ($(cat "$work/stderr"))"
  fi
  click_at 475 440
  ended_within 10 || fail "Quit did not end the program"
else
  fail "no window or no list for the vplay run"
fi
kill "$dulm_pid" 2>/dev/null
dulm_pid=

# The display's end while a stubborn player runs: dulm ends, and so do the player and its child.
export VOC="$work/voc/"
unset SDL_AUDIODRIVER SDL_DISKAUDIOFILE
start_dulm || fail "no window or no list for the display's end"
play stubborn
if wait_for '[ -s "$RECORD.pid" ] && [ -s "$RECORD.child" ]' 10; then
  player=$(cat "$RECORD.pid") child=$(cat "$RECORD.child")
  stop_xvfb
  ended_within 10 || fail "dulm still runs 10 s after the display's end"
  wait "$dulm_pid"
  status=$?
  [ "$status" -eq 0 ] || fail "the display's end: status $status"
  # They get the hang-up at once and the kill 2 s later, when dulm may be gone already.
  wait_for '! running "$player" && ! running "$child"' 10 ||
    fail "the stubborn player or its child outlived the display's end by 10 s"
  kill -KILL "$player" "$child" 2>/dev/null
else
  fail "the stubborn player did not run before the display's end"
fi
kill "$dulm_pid" 2>/dev/null
dulm_pid=

[ -n "${KEEP_SHOTS:-}" ] && cp "$work"/*.png "$KEEP_SHOTS"/
[ "$failures" -eq 0 ] || exit 1
echo "dulm text screen: player output, keys, failure kept, SIGTERM, stubborn players, VOC" \
  "missing, vplay, the display's end: passed"
