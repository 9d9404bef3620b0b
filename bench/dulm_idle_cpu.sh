#!/usr/bin/env bash
# What dulm costs while it waits for a click, under a private Xvfb: the share of one core it
# uses over SECONDS (goal: at most 0.1 %), then how fast each way of quitting still acts
# (goal: within 100 ms): Ctrl+C in the window, SIGTERM, SIGHUP.
# Usage: bench/dulm_idle_cpu.sh [build folder] [seconds]
set -eu
seconds=${2:-20}
. "$(dirname "$0")/dulm_session.sh" "${1:-build}"

# Sets ms: milliseconds from the quit request to the end of the process.
quit() {
  local how=$1 start end
  start=$(date +%s%N)
  case $how in
    ctrl+c) xdotool key --window "$WID" ctrl+c 2>/dev/null || true ;; # the release finds no window
    *) kill -s "$how" "$pid" ;;
  esac
  wait_for_end
  end=$(date +%s%N)
  ms=$(((end - start) / 1000000))
  # Released at the server, or the next dulm on the display would find the keys still down.
  if [ "$how" = ctrl+c ]; then xdotool keyup ctrl+c 2>/dev/null || true; fi
}

start_dulm
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
t0=$(date +%s.%N)
sleep "$seconds"
after=$(ticks)
t1=$(date +%s.%N)
awk -v t=$((after - before)) -v hz="$hz" -v s="$t0" -v e="$t1" 'BEGIN {
  share = 100 * t / hz / (e - s)
  printf "dulm waiting for a click: %.3f%% of one core over %.1f s, %d clock ticks (goal 0.1%%: %s)\n",
    share, e - s, t, share <= 0.1 ? "met" : "missed" }'
for how in ctrl+c TERM HUP; do
  [ -n "$pid" ] || start_dulm
  quit "$how"
  echo "quit by $how: ended after $ms ms (goal 100 ms: $([ "$ms" -le 100 ] && echo met || echo missed))"
done
