#!/usr/bin/env bash
# Measures how much of a core dulm uses while it waits for a click, under a private Xvfb.
# Usage: bench/dulm_idle_cpu.sh [build folder] [seconds]
set -eu
build=$(cd "${1:-build}" && pwd)
seconds=${2:-10}
. "$(dirname "$0")/../tests/e2e/xvfb_session.sh"
start_xvfb
trap 'kill "$pid" 2>/dev/null; stop_xvfb' EXIT
(cd "$build" && VOC="$build/samples/" SDL_VIDEODRIVER=x11 exec ./dulm </dev/null >/dev/null) &
pid=$!
find_window "$pid"
sleep 1
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
start=$(date +%s.%N)
sleep "$seconds"
after=$(ticks)
end=$(date +%s.%N)
awk -v t=$((after - before)) -v hz="$hz" -v s="$start" -v e="$end" \
  'BEGIN { printf "dulm waiting for a click: %.2f%% of one core over %.1f s\n", 100 * t / hz / (e - s), e - s }'
