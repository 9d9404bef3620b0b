#!/usr/bin/env bash
# The text screen's cost, under a private Xvfb: MEGABYTES (default 10) of text pushed through
# the command's pseudo-terminal onto dulm's text screen, against xterm (80 × 25) on the same
# display and input (goal: at most 0.2 × xterm's time); and the share of a core dulm uses while
# the command runs and prints nothing. A second build folder (of another commit) is timed in the
# same run as "before".
# Usage: bench/text/text_screen_bench.sh [build folder] [idle seconds] [before build folder]
set -eu
build=$(cd "${1:-build}" && pwd)
seconds=${2:-10}
before=${3:+$(cd "$3" && pwd)}
megabytes=${MEGABYTES:-10}
. "$(dirname "$0")/../../tests/e2e/xvfb_session.sh"
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; stop_xvfb; rm -rf "$work"' EXIT
start_xvfb

# 80-column lines, some of them coloured.
awk -v bytes_wanted=$((megabytes << 20)) '
  BEGIN { line = ""; for (i = 0; i < 79; i++) line = line sprintf("%c", 33 + i % 90);
          for (n = 0; bytes < bytes_wanted; n++) {
            out = (n % 8 == 0) ? "\033[1;33m" line "\033[0m" : line;
            print out; bytes += length(out) + 1 } }' >"$work/text"
truncate -s $((megabytes << 20)) "$work/text"

elapsed() { awk -v a="$(cat "$1")" -v b="$(cat "$2")" 'BEGIN { printf "%.3f", b - a }'; }

# dulm of a build in a folder of its own, with a stand-in player that cats the text or idles.
mkdir -p "$work/voc"
: >"$work/voc/A.VOC"
install_dulm() {
  copy_dulm "$1" "$work/$2" TEXT8X16.HEX
  cat >"$work/$2/vplay" <<STANDIN
#!/bin/sh
case \$(cat "$work/mode") in
  cat) date +%s.%N >"$work/start"; cat "$work/text"; date +%s.%N >"$work/end" ;;
  idle) : >"$work/idle"; sleep $((seconds + 5)) ;;
esac
STANDIN
  chmod +x "$work/$2/vplay"
}

start_dulm() {
  (cd "$work" && VOC="$work/voc/" SDL_VIDEODRIVER=x11 exec "$work/$1/dulm" </dev/null >/dev/null) &
  pid=$!
  find_window "$pid"
  sleep 0.5
}

# Plays the stand-in in the mode given (after any earlier play has come back).
play() {
  rm -f "$work/start" "$work/end" "$work/idle"
  echo "$1" >"$work/mode"
  click_at 408 440
}

# Seconds the text took through the dulm of the folder given: sets took.
through_dulm() {
  start_dulm "$1"
  play cat
  wait_for '[ -s "$work/end" ]' 300
  took=$(elapsed "$work/start" "$work/end")
}

install_dulm "$build" after
if [ -n "$before" ]; then
  install_dulm "$before" before
  through_dulm before
  before_s=$took
  kill "$pid" && wait "$pid" 2>/dev/null || true
  pid=
fi
through_dulm after
ours=$took

if command -v xterm >/dev/null; then
  xterm -geometry 80x25 -e sh -c "date +%s.%N >'$work/xstart'; cat '$work/text'; \
    date +%s.%N >'$work/xend'" 2>/dev/null &
  xterm_pid=$!
  wait_for '[ -s "$work/xend" ]' 600
  wait "$xterm_pid" 2>/dev/null || true
  theirs=$(elapsed "$work/xstart" "$work/xend")
else
  theirs=
  echo "xterm is not installed: no comparison"
fi

echo "$megabytes MB through the command's pseudo-terminal onto the screen (same display):"
report() {
  awk -v t="$1" -v s="$2" -v x="$theirs" \
    'BEGIN { printf "%-16s %8.3f s", t, s; if (x != "") printf "  %5.2f × xterm", s / x; print "" }'
}
[ -n "$before" ] && report "dulm before" "$before_s"
report "dulm" "$ours"
[ -n "$theirs" ] && report "xterm 80 × 25" "$theirs" &&
  awk -v a="$ours" -v b="$theirs" \
    'BEGIN { printf "goal: at most 0.2 × xterm: %s\n", a <= 0.2 * b ? "met" : "missed" }'

sleep 1
play idle
wait_for '[ -e "$work/idle" ]' 20
sleep 1
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before_ticks=$(ticks)
start=$(date +%s.%N)
sleep "$seconds"
after_ticks=$(ticks)
end=$(date +%s.%N)
awk -v t=$((after_ticks - before_ticks)) -v hz="$hz" -v s="$start" -v e="$end" \
  'BEGIN { printf "dulm while a silent command runs: %.2f%% of one core over %.1f s (goal: under 1%%)\n",
           100 * t / hz / (e - s), e - s }'
