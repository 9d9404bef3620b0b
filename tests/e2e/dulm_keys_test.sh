#!/usr/bin/env bash
# End to end: keys and the wheel under a private Xvfb, with a recording stand-in for the player,
# on a folder of 200 names (three pages). Down, Down, Return plays the second name; Page Down
# (Next) and Return the first of page 2; a wheel click down and Return the first of page 3; the
# title names the page, the name chosen and, while the player runs, the file. Escape quits with
# status 0. Keys typed quickly all count (five Downs 50 ms apart, Return during a flash); F1
# shows the keys and any key returns to the list as it was; Escape in full screen leaves it, a
# second quits. The window asks for no minimum size; resized to
# 500 × 300 it shows the whole picture scaled down, and Play and Quit work there.
# A window destroyed by another client ends dulm as a close does: status 0, no X error.
set -u
build=${1:?build folder}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_session.sh"

start_work

copy_dulm "$build" "$work/bin"
mkdir -p "$work/voc"
for i in $(seq -w 0 199); do : >"$work/voc/P$i.VOC"; done
# Records the file it was given (without its folder) and the window's title while it runs.
cat >"$work/bin/vplay" <<'STANDIN'
#!/bin/sh
xdotool getwindowname "$(cat "$RECORD.wid")" >>"$RECORD.titles"
basename "$1" >>"$RECORD.played"
STANDIN
chmod +x "$work/bin/vplay"

start_xvfb || { echo "FAIL: no Xvfb"; exit 1; }
export RECORD="$work/record" VOC="$work/voc/" SDL_VIDEODRIVER=x11

title() { xdotool getwindowname "$WID" 2>/dev/null; }
plays() { [ -e "$RECORD.played" ] && wc -l <"$RECORD.played" || echo 0; }
last_played() { tail -n 1 "$RECORD.played" 2>/dev/null; }
# The name field of a screenshot, as a checksum of its pixels.
field_of() {
  convert "$1" -crop "$((119 * SCALE))x$((19 * SCALE))+$(window_x 181)+$(window_y 430)" \
    +repage -format '%#' info: 2>/dev/null
}

start_dulm() {
  (cd "$work" && exec "$work/bin/dulm" </dev/null >"$work/stdout" 2>"$work/stderr") &
  dulm_pid=$!
  find_window "$dulm_pid" || return 1
  echo "$WID" >"$RECORD.wid"
  wait_for 'shoot "$work/list.png"; [ "$(pixel_of "$work/list.png" 320 300)" = "0000aa" ]' 30
}

# Waits for dulm to end; its status in $status.
ended() {
  wait_for '! kill -0 "$dulm_pid" 2>/dev/null' 10 || return 1
  wait "$dulm_pid"
  status=$?
  dulm_pid=
}

# Presses a key that selects, and waits until its flash is over with a new name in the field.
select_with() {
  local before box_x=$2 box_y=$3
  before=$(shoot "$work/before.png" && field_of "$work/before.png")
  key_in_window "$1"
  wait_for 'shoot "$work/selected.png"
    [ "$(field_of "$work/selected.png")" != "$before" ] &&
    [ "$(pixel_of "$work/selected.png" "$box_x" "$box_y")" = "ffff55" ]' 10
}

# Plays with Return and waits for the list to come back with the title of the page.
play_with_return() {
  local count list_title=$1
  count=$(plays)
  key_in_window Return
  wait_for '[ "$(plays)" -gt "$count" ]' 10 || return 1
  wait_for '[ "$(title)" = "$list_title" ]' 10
}

page() { echo "Sound Blaster VOC Player — page $1 of 3"; }
chosen() { echo "Sound Blaster VOC Player — $1 — page $2 of 3"; }

start_dulm || fail "no window or no list"
[ "$(title)" = "$(page 1)" ] || fail "title at start: $(title)"
select_with Down 55 46 || fail "Down did not select the first name"
select_with Down 55 61 || fail "a second Down did not select the second name"
[ "$(title)" = "$(chosen P001.VOC 1)" ] || fail "title after two Downs: $(title)"
play_with_return "$(chosen P001.VOC 1)" || fail "Return did not play, or the title did not come back"
[ "$(last_played)" = "P001.VOC" ] || fail "Down, Down, Return played $(last_played)"
[ "$(tail -n 1 "$RECORD.titles")" = "P001.VOC — playing (Space pauses, other keys stop)" ] ||
  fail "title while playing: $(tail -n 1 "$RECORD.titles")"

key_in_window Next
wait_for '[ "$(title)" = "$(page 2)" ]' 10 || fail "Page Down: title $(title)"
shoot "$work/page2.png"
play_with_return "$(chosen P096.VOC 2)" || fail "Return on page 2 did not play"
[ "$(last_played)" = "P096.VOC" ] || fail "Return on page 2 played $(last_played)"

xdotool mousemove --window "$WID" "$(window_x 320)" "$(window_y 300)" click 5
wait_for '[ "$(title)" = "$(page 3)" ]' 10 || fail "wheel down: title $(title)"
wait_for 'shoot "$work/page3.png"
  [ "$(pixel_of "$work/page3.png" 55 46)" = "ffff55" ] &&
  [ "$(pixel_of "$work/page3.png" 55 166)" = "0000aa" ]' 10 ||
  fail "page 3 does not show its eight names"
play_with_return "$(chosen P192.VOC 3)" || fail "Return on page 3 did not play"
[ "$(last_played)" = "P192.VOC" ] || fail "Return on page 3 played $(last_played)"

key_in_window Escape
ended || fail "Escape did not end dulm"
[ "${status:-}" = 0 ] || fail "Escape: exit status ${status:-none}"

# Keys at the keyboard's speed: five Downs 50 ms apart move five names (the first selects the
# first name), and a Return typed during the last one's flash plays at once what they chose.
start_dulm || fail "no window or no list for quick keys"
count=$(plays)
xdotool key --window "$WID" --delay 50 Down Down Down Down Down Return 2>/dev/null
wait_for '[ "$(plays)" -gt "$count" ]' 10 || fail "quick keys: Return did not play"
[ "$(last_played)" = "P004.VOC" ] || fail "five quick Downs and Return played $(last_played)"
wait_for '[ "$(title)" = "$(chosen P004.VOC 1)" ]' 10 || fail "quick keys: title $(title)"

# F1: the keys on the text screen (the list's blue gone), and any key brings the list back as it
# was, the keyboard mark on P004.VOC included.
wait_for 'shoot "$work/marked.png"; [ "$(pixel_of "$work/marked.png" 82 112)" = "ffff55" ]' 10 ||
  fail "no keyboard mark under P004.VOC"
key_in_window F1
wait_for 'shoot "$work/help.png"; [ "$(pixel_of "$work/help.png" 320 300)" = "000000" ]' 10 ||
  fail "F1 did not show the text screen"
key_in_window x
wait_for 'shoot "$work/back.png"; [ "$(pixel_of "$work/back.png" 320 300)" = "0000aa" ]' 10 ||
  fail "a key did not return from F1 to the list"
[ "$(compare -metric AE "$work/marked.png" "$work/back.png" null: 2>&1)" = 0 ] ||
  fail "the list after F1 is not as it was"

# Escape in full screen leaves full screen and the program runs on; the next Escape quits. (Xvfb
# has no window manager to resize the window; the window's full-screen state is SDL's all the
# same.)
# A Down after the first Escape still moves: keys act in order, so the Escape did not quit.
key_in_window F11
key_in_window Escape
key_in_window Down
wait_for '[ "$(title)" = "$(chosen P005.VOC 1)" ]' 10 || fail "Escape in full screen ended dulm"
key_in_window Escape
ended || fail "the second Escape did not end dulm"
[ "${status:-}" = 0 ] || fail "the second Escape: exit status ${status:-none}"

# A small window: the whole picture scaled down to 400 × 300 between bars, clickable there; the
# window asks for no minimum size, so a window manager may make it so small.
start_dulm || fail "no window or no list for the small window"
! xprop -id "$WID" WM_NORMAL_HINTS | grep -q 'minimum size' ||
  fail "the window asks for a minimum size: $(xprop -id "$WID" WM_NORMAL_HINTS)"
xdotool windowsize "$WID" 500 300
wait_for 'eval "$(xdotool getwindowgeometry --shell "$WID")"; [ "$WIDTH" = 500 ] && [ "$HEIGHT" = 300 ]' 10 ||
  fail "the window was not resized to 500 × 300"
SCALE=1 OFF_X=0 OFF_Y=0 # window pixels from here on
shrunk_x() { echo $((50 + $1 * 400 / 640)); }
shrunk_y() { echo $(($1 * 300 / 480)); }
wait_for 'shoot "$work/small.png"
  [ "$(pixel_of "$work/small.png" 250 150)" = "0000aa" ] &&
  [ "$(pixel_of "$work/small.png" 20 150)" = "000000" ] &&
  [ "$(pixel_of "$work/small.png" 480 150)" = "000000" ]' 10 ||
  fail "a 500 × 300 window does not show the picture between bars"
[ "$(pixel_of "$work/small.png" "$(shrunk_x 408)" "$(shrunk_y 440)")" = "ffff55" ] ||
  fail "Play is not where the scaled picture puts it"
[ "$(pixel_of "$work/small.png" "$(shrunk_x 475)" "$(shrunk_y 440)")" = "ffff55" ] ||
  fail "Quit is not where the scaled picture puts it"
count=$(plays)
xdotool mousemove --window "$WID" "$(shrunk_x 408)" "$(shrunk_y 440)" click 1
wait_for '[ "$(plays)" -gt "$count" ]' 10 || fail "Play in the small window did not play"
[ "$(last_played)" = "P000.VOC" ] || fail "Play in the small window played $(last_played)"
wait_for '[ "$(title)" = "$(chosen P000.VOC 1)" ]' 10 || fail "the list did not come back: $(title)"
xdotool mousemove --window "$WID" "$(shrunk_x 475)" "$(shrunk_y 440)" click 1
ended || fail "Quit in the small window did not end dulm"
[ "${status:-}" = 0 ] || fail "Quit in the small window: exit status ${status:-none}"

# The window destroyed rather than asked to close.
start_dulm || fail "no window or no list for the destroyed window"
xdotool windowclose "$WID"
ended || fail "a destroyed window did not end dulm"
[ "${status:-}" = 0 ] || fail "destroyed window: exit status ${status:-none}"
! grep -q 'X Error' "$work/stderr" || fail "destroyed window: $(cat "$work/stderr")"

[ -n "${KEEP_SHOTS:-}" ] && cp "$work"/*.png "$KEEP_SHOTS"/
[ "$failures" -eq 0 ] || exit 1
echo "dulm keys: Down, Return, Page Down, wheel, Escape, quick keys, full screen, small window, destroyed window: passed"
