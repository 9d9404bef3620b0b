#!/usr/bin/env bash
# Window test under a private Xvfb: the window opens at 2x, the screenshot of it equals the
# framebuffer scaled by exactly 2 (sharp, nearest neighbour), and a click made with xdotool
# lands on the framebuffer pixel under the pointer.
#   window_e2e.sh SHOW_FONTS_BINARY SCREENSHOT.png
set -euo pipefail
program=$1
screenshot=$2
work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "window_e2e: $*" >&2
  exit 1
}

Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

"$program" --dump "$work/frame.ppm" >"$work/out" 2>&1 &
program_pid=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name "^Sound Blaster VOC Player$" | head -n 1) ||
  fail "no window appeared: $(cat "$work/out")"
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 960 ] || fail "window is ${WIDTH}x$HEIGHT, not 1280x960"

# The program shows the framebuffer at every status call; give it a few of them.
sleep 0.5
xwd -root -silent | convert xwd:- "png:$screenshot"
convert "$screenshot" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$work/window.png"
convert "$work/frame.ppm" -filter point -resize 200% "$work/expected.png"
differing=$(compare -metric AE "$work/window.png" "$work/expected.png" null: 2>&1 || true)
[ "$differing" = 0 ] || fail "$differing pixels of the window differ from the framebuffer at 2x"

# Framebuffer pixel (101, 333) is window pixels 202 … 203, 666 … 667.
xdotool mousemove --sync $((X + 203)) $((Y + 666)) click 1
wait "$program_pid" || fail "program failed: $(cat "$work/out")"
program_pid=
grep -qx "click 1 at 101 333" "$work/out" || fail "unexpected click report: $(cat "$work/out")"
echo "window_e2e: window 1280x960, screenshot equals the framebuffer at 2x, click mapped"
