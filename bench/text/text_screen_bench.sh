#!/usr/bin/env bash
# The text screen's cost, under a private Xvfb: MEGABYTES (default 10) of text pushed through
# the command's pseudo-terminal onto dulm's text screen, against xterm (80 × 25) on the same
# display and input (goal: at most 0.2 × xterm's time), beside the floor: the same text through
# a pseudo-terminal to a reader that discards it (script(1) writing to /dev/null). RUNS (default
# 3) rounds, each timing every contender once, and their medians; dulm's processor time for the
# text is shown beside its time. Then the share of a core dulm uses while the command runs and
# prints nothing. A second build folder (of another commit) is timed in the same rounds as
# "before".
# Usage: bench/text/text_screen_bench.sh [build folder] [idle seconds] [before build folder]
set -eu
build=$(cd "${1:-build}" && pwd)
seconds=${2:-10}
before=${3:+$(cd "$3" && pwd)}
megabytes=${MEGABYTES:-10}
runs=${RUNS:-3}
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

# The text between two time stamps, as every contender runs it.
cat >"$work/pour" <<POUR
#!/bin/sh
date +%s.%N >"$work/start"; cat "$work/text"; date +%s.%N >"$work/end"
POUR
chmod +x "$work/pour"

# dulm of a build in a folder of its own, with a stand-in player that pours the text or idles.
mkdir -p "$work/voc"
: >"$work/voc/A.VOC"
install_dulm() {
  copy_dulm "$1" "$work/$2" TEXT8X16.HEX
  cat >"$work/$2/vplay" <<STANDIN
#!/bin/sh
case \$(cat "$work/mode") in
  cat) exec "$work/pour" ;;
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

stop_dulm() {
  kill "$pid" && wait "$pid" 2>/dev/null || true
  pid=
}

# Plays the stand-in in the mode given (after any earlier play has come back).
play() {
  rm -f "$work/start" "$work/end" "$work/idle"
  echo "$1" >"$work/mode"
  click_at 408 440
}

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)

# Seconds the text took through the dulm of the folder given, and the processor seconds dulm
# spent meanwhile: sets took and cpu (the dulm is left running).
through_dulm() {
  start_dulm "$1"
  local ticks_before
  ticks_before=$(ticks)
  play cat
  wait_for '[ -s "$work/end" ]' 300
  took=$(elapsed "$work/start" "$work/end")
  cpu=$(awk -v t=$(($(ticks) - ticks_before)) -v hz="$hz" 'BEGIN { printf "%.2f", t / hz }')
}

# Seconds the text took through a pseudo-terminal to a reader that discards it: sets took.
through_floor() {
  rm -f "$work/start" "$work/end"
  script -q -c "$work/pour" /dev/null </dev/null >/dev/null
  took=$(elapsed "$work/start" "$work/end")
}

through_xterm() {
  rm -f "$work/start" "$work/end"
  xterm -geometry 80x25 -e "$work/pour" 2>/dev/null &
  local xterm_pid=$!
  wait_for '[ -s "$work/end" ]' 600
  wait "$xterm_pid" 2>/dev/null || true
  took=$(elapsed "$work/start" "$work/end")
}

install_dulm "$build" after
[ -n "$before" ] && install_dulm "$before" before
command -v xterm >/dev/null || echo "xterm is not installed: no comparison"
command -v script >/dev/null || echo "script is not installed: no floor"

# One file of "name seconds [processor seconds]" lines per round.
for round in $(seq "$runs"); do
  : >"$work/round$round"
  if [ -n "$before" ]; then
    through_dulm before
    stop_dulm
    echo "dulm_before $took $cpu" >>"$work/round$round"
  fi
  through_dulm after
  [ "$round" -lt "$runs" ] && stop_dulm
  echo "dulm $took $cpu" >>"$work/round$round"
  if command -v script >/dev/null; then
    through_floor
    echo "floor $took" >>"$work/round$round"
  fi
  if command -v xterm >/dev/null; then
    through_xterm
    echo "xterm $took" >>"$work/round$round"
  fi
done

echo "$megabytes MB through a pseudo-terminal onto the screen (same display), $runs rounds:"
# Each contender's time per round and its ratio to xterm's time in that round; then the medians.
cat "$work"/round* | awk -v runs="$runs" '
  function label(name) {
    if (name == "dulm_before") return "dulm before"
    if (name == "floor") return "floor (discarded)"
    if (name == "xterm") return "xterm 80 × 25"
    return name }
  function median(list, count,    i, j, t) {
    for (i = 2; i <= count; i++) for (j = i; j > 1 && list[j - 1] > list[j]; j--) {
      t = list[j]; list[j] = list[j - 1]; list[j - 1] = t }
    return count % 2 ? list[(count + 1) / 2] : (list[count / 2] + list[count / 2 + 1]) / 2 }
  { name[NR] = $1; time[NR] = $2; cpu[NR] = $3; if ($1 == "xterm") have_xterm = 1 }
  END {
    per = NR / runs
    for (r = 0; r < runs; r++) {
      x = ""; for (i = r * per + 1; i <= (r + 1) * per; i++) if (name[i] == "xterm") x = time[i]
      for (i = r * per + 1; i <= (r + 1) * per; i++) {
        n = name[i]; count[n]++; times[n, count[n]] = time[i]
        if (cpu[i] != "") cpus[n, count[n]] = cpu[i]
        if (x != "") ratios[n, count[n]] = time[i] / x
        if (r == 0) order[++kinds] = n
        printf "  round %d  %-18s %7.3f s", r + 1, label(n), time[i]
        if (cpu[i] != "") printf "  (%.2f s CPU)", cpu[i]
        if (x != "") printf "  %5.2f × xterm", time[i] / x
        print ""
      }
    }
    print "medians:"
    for (k = 1; k <= kinds; k++) {
      n = order[k]
      for (c = 1; c <= count[n]; c++) { t[c] = times[n, c]; u[c] = cpus[n, c]; v[c] = ratios[n, c] }
      printf "  %-26s %7.3f s", label(n), median(t, count[n])
      if (cpus[n, 1] != "") printf "  (%.2f s CPU)", median(u, count[n])
      if (have_xterm) printf "  %5.2f × xterm", median(v, count[n])
      print ""
      if (n == "dulm" && have_xterm) dulm_ratio = median(v, count[n])
    }
    if (have_xterm)
      printf "goal: at most 0.2 × xterm: %s\n", dulm_ratio <= 0.2 ? "met" : "missed"
  }'

sleep 1
play idle
wait_for '[ -e "$work/idle" ]' 20
sleep 1
before_ticks=$(ticks)
start=$(date +%s.%N)
sleep "$seconds"
after_ticks=$(ticks)
end=$(date +%s.%N)
awk -v t=$((after_ticks - before_ticks)) -v hz="$hz" -v s="$start" -v e="$end" \
  'BEGIN { printf "dulm while a silent command runs: %.2f%% of one core over %.1f s (goal: under 1%%)\n",
           100 * t / hz / (e - s), e - s }'
