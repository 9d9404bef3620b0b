#!/usr/bin/env bash
# The text screen's cost, under a private Xvfb: 1 MB of text pushed through the command's
# pseudo-terminal (against xterm on the same input when it is installed), and the share of a
# core dulm uses while the command runs and prints nothing.
# Usage: bench/text/text_screen_bench.sh [build folder] [idle seconds]
set -eu
build=$(cd "${1:-build}" && pwd)
seconds=${2:-10}
. "$(dirname "$0")/../../tests/e2e/xvfb_session.sh"
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; stop_xvfb; rm -rf "$work"' EXIT
start_xvfb

# 1 MB of 80-column lines, some of them coloured.
awk 'BEGIN { line = ""; for (i = 0; i < 79; i++) line = line sprintf("%c", 33 + i % 90);
             for (n = 0; bytes < 1048576; n++) {
               out = (n % 8 == 0) ? "\033[1;33m" line "\033[0m" : line;
               print out; bytes += length(out) + 1 } }' >"$work/text" 
head -c 1048576 "$work/text" >"$work/1mb" && mv "$work/1mb" "$work/text"

now() { date +%s.%N; }
elapsed() { awk -v a="$(cat "$1")" -v b="$(cat "$2")" 'BEGIN { printf "%.3f", b - a }'; }

mkdir -p "$work/bin" "$work/voc"
cp "$build/dulm" "$build"/*.CHR "$build/TEXT8X16.HEX" "$work/bin/"
: >"$work/voc/A.VOC"
cat >"$work/bin/vplay" <<STANDIN
#!/bin/sh
case \$(cat "$work/mode") in
  cat) date +%s.%N >"$work/start"; cat "$work/text"; date +%s.%N >"$work/end" ;;
  idle) : >"$work/idle"; sleep $((seconds + 5)) ;;
esac
STANDIN
chmod +x "$work/bin/vplay"

(cd "$work" && VOC="$work/voc/" SDL_VIDEODRIVER=x11 exec "$work/bin/dulm" </dev/null >/dev/null) &
pid=$!
find_window "$pid"
sleep 0.5

echo cat >"$work/mode"
click_at 408 440
wait_for '[ -s "$work/end" ]' 60
ours=$(elapsed "$work/start" "$work/end")
echo "1 MB through dulm's pseudo-terminal onto the text screen: $ours s (goal: under 0.5 s)"

if command -v xterm >/dev/null; then
  xterm -geometry 80x25 -e sh -c "date +%s.%N >'$work/xstart'; cat '$work/text'; \
    date +%s.%N >'$work/xend'" &
  xterm_pid=$!
  wait_for '[ -s "$work/xend" ]' 120
  wait "$xterm_pid" 2>/dev/null || true
  theirs=$(elapsed "$work/xstart" "$work/xend")
  echo "1 MB through xterm (80 x 25, same display): $theirs s"
  awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "dulm / xterm: %.2f\n", a / b }'
else
  echo "xterm is not installed: no comparison"
fi

sleep 1
rm -f "$work/mode" && echo idle >"$work/mode"
click_at 408 440
wait_for '[ -e "$work/idle" ]' 20
sleep 1
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
start=$(now)
sleep "$seconds"
after=$(ticks)
end=$(now)
awk -v t=$((after - before)) -v hz="$hz" -v s="$start" -v e="$end" \
  'BEGIN { printf "dulm while a silent command runs: %.2f%% of one core over %.1f s (goal: under 1%%)\n",
           100 * t / hz / (e - s), e - s }'
