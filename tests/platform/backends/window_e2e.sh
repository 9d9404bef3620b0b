#!/usr/bin/env bash
# Window test under a private Xvfb: the window opens at 2x; a screenshot of it equals the
# framebuffer scaled by exactly 2 (sharp, nearest neighbour), also letterboxed after a resize;
# clicks made with xdotool land on the framebuffer pixel under the pointer, clamped in the bars.
# Every step waits for what it needs (the frame file, the picture, each click's line), so a
# loaded machine only makes it slower.
#   window_e2e.sh SHOW_FONTS_BINARY SCREENSHOT.png
set -euo pipefail
program=$1
screenshot=$2
work=$(mktemp -d)
program_pid=
# shellcheck source=../../e2e/xvfb_session.sh
source "$(dirname "$0")/../../e2e/xvfb_session.sh"
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "window_e2e: $*" >&2
  exit 1
}

start_xvfb || fail "Xvfb did not start"
"$program" 3 "$work/frame.ppm" >"$work/out" 2>&1 &
program_pid=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name "^show_fonts$" | head -n 1) ||
  fail "no window appeared: $(cat "$work/out")"
wait_for '[ -e "$work/frame.ppm" ]' 10 || fail "the frame was not written: $(cat "$work/out")"
convert "$work/frame.ppm" -filter point -resize 200% "$work/expected.png"

window_geometry() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
}

# The number of pixels of the window's picture at (left, top) that differ from the framebuffer
# at 2x; the screenshot stays in $shot.
pixels_differing() {
  local left=$1 top=$2 shot=$3
  xwd -root -silent | convert xwd:- "png:$shot"
  convert "$shot" -crop "1280x960+$((X + left))+$((Y + top))" +repage "$work/picture.png"
  compare -metric AE "$work/picture.png" "$work/expected.png" null: 2>&1 || true
}

# The picture at 2x, its top-left at (left, top) inside the window, once the program has shown
# it (it does so at its next status call).
expect_picture_at() {
  picture_left=$1 picture_top=$2 picture_shot=$3
  wait_for '[ "$(pixels_differing "$picture_left" "$picture_top" "$picture_shot")" = 0 ]' 10 ||
    fail "$(pixels_differing "$@") pixels differ from the framebuffer at 2x ($3)"
}

clicks_seen() { grep -c '^click' "$work/out" || true; }

# A click, then its line from the program.
click_window_at() {
  clicks_before=$(clicks_seen)
  xdotool mousemove --sync $((X + $1)) $((Y + $2)) click "$3"
  wait_for '[ "$(clicks_seen)" -gt "$clicks_before" ]' 10 || fail "click at $1 $2 not seen"
}

window_geometry
[ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 960 ] || fail "window is ${WIDTH}x$HEIGHT, not 1280x960"
expect_picture_at 0 0 "$screenshot"
# Framebuffer pixel (101, 333) covers window pixels 202 … 203, 666 … 667.
click_window_at 203 666 1

# 1400 x 1000 keeps scale 2 with bars of 60 and 20 pixels.
xdotool windowsize "$window" 1400 1000
wait_for 'window_geometry; [ "$WIDTH" = 1400 ] && [ "$HEIGHT" = 1000 ]' 10 ||
  fail "window did not resize"
expect_picture_at 60 20 "${screenshot%.png}-letterboxed.png"
click_window_at $((60 + 202)) $((20 + 667)) 1
click_window_at 10 $((20 + 480)) 3 # in the left bar: clamped to column 0

wait "$program_pid" || fail "program failed: $(cat "$work/out")"
program_pid=
expected_out=$'click 1 at 101 333\nclick 1 at 101 333\nclick 2 at 0 240'
[ "$(cat "$work/out")" = "$expected_out" ] || fail "unexpected clicks: $(cat "$work/out")"
echo "window_e2e: screenshots equal the framebuffer at 2x, clicks mapped to framebuffer pixels"
