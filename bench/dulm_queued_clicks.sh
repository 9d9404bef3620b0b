#!/usr/bin/env bash
# Clicks that pile up while dulm is busy, under a private Xvfb: CLICKS clicks within about a
# second on the first item box (each would flash for 400 ms), then one on Quit; prints how long
# after that last click the program ended (goal: within 1 s).
# Usage: bench/dulm_queued_clicks.sh [build folder] [clicks]
set -eu
build=$(cd "${1:-build}" && pwd)
clicks=${2:-100}
. "$(dirname "$0")/../tests/e2e/xvfb_session.sh"
start_xvfb
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; stop_xvfb' EXIT

(cd "$build" && VOC="$build/samples/" SDL_VIDEODRIVER=x11 exec ./dulm </dev/null >/dev/null) &
pid=$!
find_window "$pid"
sleep 1
start=$(date +%s%N)
xdotool mousemove --window "$WID" "$(window_x 55)" "$(window_y 46)" \
  click --repeat "$clicks" --delay $((1000 / clicks)) 1
xdotool mousemove --window "$WID" "$(window_x 475)" "$(window_y 440)" click 1
last_click=$(date +%s%N)
while kill -0 "$pid" 2>/dev/null && ! grep -q '^State:.Z' "/proc/$pid/status"; do
  sleep 0.005
done
wait "$pid" 2>/dev/null || true
ended=$(date +%s%N)
pid=
awk -v c="$clicks" -v s="$start" -v l="$last_click" -v e="$ended" 'BEGIN {
  after = (e - l) / 1e9
  printf "%d clicks on an item in %.2f s, then Quit: ended %.2f s after the last click (goal 1 s: %s)\n",
    c, (l - s) / 1e9, after, after <= 1 ? "met" : "missed" }'
