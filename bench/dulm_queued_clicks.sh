#!/usr/bin/env bash
# Clicks that pile up while dulm is busy, under a private Xvfb: CLICKS clicks within about a
# second on the first item box (each would flash for 400 ms), then one on Quit; prints how long
# after that last click the program ended (goal: within 1 s).
# Usage: bench/dulm_queued_clicks.sh [build folder] [clicks]
set -eu
clicks=${2:-100}
. "$(dirname "$0")/dulm_session.sh" "${1:-build}"

start_dulm
start=$(date +%s%N)
xdotool mousemove --window "$WID" "$(window_x 55)" "$(window_y 46)" \
  click --repeat "$clicks" --delay $((1000 / clicks)) 1
xdotool mousemove --window "$WID" "$(window_x 475)" "$(window_y 440)" click 1
last_click=$(date +%s%N)
wait_for_end
ended=$(date +%s%N)
awk -v c="$clicks" -v s="$start" -v l="$last_click" -v e="$ended" 'BEGIN {
  after = (e - l) / 1e9
  printf "%d clicks on an item in %.2f s, then Quit: ended %.2f s after the last click (goal 1 s: %s)\n",
    c, (l - s) / 1e9, after, after <= 1 ? "met" : "missed" }'
