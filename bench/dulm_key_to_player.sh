#!/usr/bin/env bash
# Key to the player's start, under a private Xvfb: Return typed in dulm's window (xdotool), and
# the moment a stand-in player, found on PATH beside dulm as vplay is, starts; RUNS times, the
# list back in between. Prints the median and the slowest (goal: the player within 50 ms of the
# key). A second build folder measures that build's dulm too, in the same run, for a before and
# after.
# Usage: bench/dulm_key_to_player.sh [build folder] [runs] [build folder to compare]
set -eu
runs=${2:-15}
compare=${3:-}
. "$(dirname "$0")/dulm_session.sh" "${1:-build}"
work=$(mktemp -d)
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; stop_xvfb; rm -rf "$work"' EXIT

# A folder with BUILD's dulm and fonts, and a player that notes when it started.
prepare() {
  local from=$1 folder=$2
  copy_dulm "$from" "$folder"
  cat >"$folder/vplay" <<'STANDIN'
#!/bin/sh
date +%s%N >>"$STARTS"
STANDIN
  chmod +x "$folder/vplay"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Milliseconds from each Return to the player's start, one line a run, for dulm in FOLDER.
measure() {
  local folder=$1 run before
  export STARTS="$work/starts"
  : >"$STARTS"
  (cd "$folder" && exec env VOC="$build/samples/" SDL_VIDEODRIVER=x11 ./dulm </dev/null \
    >/dev/null 2>&1) &
  pid=$!
  find_window "$pid"
  sleep 1
  for run in $(seq "$runs"); do
    before=$(date +%s%N)
    xdotool key --window "$WID" Return
    while [ "$(wc -l <"$STARTS")" -lt "$run" ]; do sleep 0.001; done
    echo $((($(tail -n 1 "$STARTS") - before) / 1000000))
    # The list is back once the title is the list's again.
    while xdotool getwindowname "$WID" | grep -q playing; do sleep 0.01; done
    sleep 0.2
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
}

report() {
  local label=$1 times=$2 typical slowest
  typical=$(echo "$times" | median)
  slowest=$(echo "$times" | sort -n | tail -n 1)
  printf "%s: Return to the player's start: median %d ms, slowest %d ms of %d (goal 50 ms: %s)\n" \
    "$label" "$typical" "$slowest" "$runs" "$([ "$typical" -le 50 ] && echo met || echo missed)"
}

prepare "$build" "$work/now"
now=$(measure "$work/now")
if [ -n "$compare" ]; then
  prepare "$(cd "$compare" && pwd)" "$work/compared"
  report "$compare" "$(measure "$work/compared")"
fi
report "${1:-build}" "$now"
