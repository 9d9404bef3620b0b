#!/usr/bin/env bash
# End to end: folder choosers that misbehave, as a `zenity` found first on PATH. One closes its
# output and sleeps on: SIGTERM to dulm meanwhile ends it and dulm (status 0), its sleep gone
# too. One prints 200 MB: it is ended past a path's length and the prompt says so, dulm staying
# small. The figures (time to quit, dulm's peak memory) are printed.
set -u
build=${1:?build folder}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_session.sh"

start_work
mkdir -p "$work/path" "$work/voices"
: >"$work/voices/BIRD.VOC"
export SDL_VIDEODRIVER=x11 PATH="$work/path:$PATH" PIDS="$work/pids"
unset VOC
start_xvfb || { fail "no Xvfb"; exit 1; }

chooser() {
  printf '#!/bin/sh\n%s\n' "$1" >"$work/path/zenity"
  chmod +x "$work/path/zenity"
  rm -f "$PIDS"
}

start_dulm() {
  "$build/dulm" "$work/voices" </dev/null >"$work/stdout" 2>"$work/stderr" &
  dulm_pid=$!
  find_window "$dulm_pid" || { fail "no window"; exit 1; }
}

# Ends dulm with SIGTERM; its status in $status, the time it took in $took_ms.
end_dulm() {
  local start
  start=$(date +%s%N)
  kill -TERM "$dulm_pid"
  wait_for '! kill -0 "$dulm_pid" 2>/dev/null' 10 || { fail "SIGTERM did not end dulm"; kill -KILL "$dulm_pid"; }
  wait "$dulm_pid"
  status=$?
  took_ms=$((($(date +%s%N) - start) / 1000000))
  dulm_pid=
}

chooser 'exec >&-; sleep 1000 & echo $! >"$PIDS"; wait'
start_dulm
key_in_window ctrl+o
wait_for '[ -s "$PIDS" ]' 20 || fail "the chooser did not start"
end_dulm
[ "$status" -eq 0 ] || fail "a chooser that closed its output: dulm's status $status"
sleeper=$(cat "$PIDS")
wait_for '! kill -0 "$sleeper" 2>/dev/null || grep -q "^State:.*Z" "/proc/$sleeper/status"' 5 ||
  fail "the chooser's child outlived dulm"
echo "a chooser that closed its output and sleeps: SIGTERM to dulm's end ${took_ms} ms"

chooser 'echo $$ >"$PIDS"; exec head -c 200000000 /dev/zero'
start_dulm
key_in_window ctrl+o
# The prompt with its message on its fifth row (the text screen starts 40 pixels down).
wait_for 'shoot "$work/prompt.png"; [ "$(count_colour "$work/prompt.png" 0 104 639 119 aaaaaa)" -gt 0 ]' 20 ||
  fail "no message under the prompt after the flood"
peak_kb=$(awk '/^VmHWM/ { print $2 }' "/proc/$dulm_pid/status")
flooder=$(cat "$PIDS")
! kill -0 "$flooder" 2>/dev/null || grep -q "^State:.*Z" "/proc/$flooder/status" ||
  fail "the flooding chooser still runs"
end_dulm
[ "$status" -eq 0 ] || fail "after the flood: dulm's status $status"
echo "a chooser printing 200 MB: dulm's peak resident memory $((peak_kb / 1024)) MiB"

[ "$failures" -eq 0 ] || exit 1
echo "dulm chooser: a hung chooser and a flood bounded, their groups ended: passed"
