#!/usr/bin/env bash
# What dulm costs while it waits for a click, under a private Xvfb: the share of one core it
# uses over SECONDS (goal: at most 0.1 %), then how fast each way of quitting still acts
# (goal: within 100 ms): Ctrl+C in the window, SIGTERM, SIGHUP.
# Usage: bench/dulm_idle_cpu.sh [build folder] [seconds]
set -eu
build=$(cd "${1:-build}" && pwd)
seconds=${2:-20}
. "$(dirname "$0")/../tests/e2e/xvfb_session.sh"
start_xvfb
pid=
errors=$(mktemp)
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; stop_xvfb; rm -f "$errors"' EXIT

start_dulm() {
  (cd "$build" && VOC="$build/samples/" SDL_VIDEODRIVER=x11 exec ./dulm </dev/null >/dev/null \
    2>"$errors") &
  pid=$!
  find_window "$pid"
  sleep 1
  kill -0 "$pid" || { echo "dulm ended by itself: $(cat "$errors")"; exit 1; }
}

# Sets ms: milliseconds from the quit request to the end of the process.
quit() {
  local how=$1 start end
  start=$(date +%s%N)
  case $how in
    ctrl+c) xdotool key --window "$WID" ctrl+c 2>/dev/null || true ;; # the release finds no window
    *) kill -s "$how" "$pid" ;;
  esac
  while ! grep -qs '^State:.Z' "/proc/$pid/status" && [ -e "/proc/$pid" ]; do
    sleep 0.001
  done
  end=$(date +%s%N)
  wait "$pid" 2>/dev/null || true
  pid=
  ms=$(((end - start) / 1000000))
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
