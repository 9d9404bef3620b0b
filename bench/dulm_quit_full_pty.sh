#!/usr/bin/env bash
# How fast each quit signal still ends dulm while its player's terminal is full, under a private
# Xvfb: a stand-in player puts its terminal in raw mode and never reads; KEYS F12 keys (five
# bytes each) typed in the window fill it; then SIGTERM, SIGHUP, SIGINT in turn, each timed
# from the signal to the end of the process (goal: within 100 ms).
# Usage: bench/dulm_quit_full_pty.sh [build folder] [keys]
set -eu
build=$(cd "${1:-build}" && pwd)
keys=${2:-20000}
. "$(dirname "$0")/../tests/e2e/xvfb_session.sh"
start_work
copy_dulm "$build" "$work/bin"
mkdir -p "$work/voc"
: >"$work/voc/A.VOC"
cat >"$work/bin/vplay" <<'STANDIN'
#!/bin/sh
stty raw -echo
: >"$READY"
exec sleep 60
STANDIN
chmod +x "$work/bin/vplay"
start_xvfb
export READY="$work/ready" VOC="$work/voc/" SDL_VIDEODRIVER=x11

for how in TERM HUP INT; do
  rm -f "$READY"
  (cd "$work" && exec "$work/bin/dulm" </dev/null >/dev/null 2>&1) &
  dulm_pid=$!
  find_window "$dulm_pid"
  wait_for 'shoot "$work/list.png"; [ "$(pixel_of "$work/list.png" 320 300)" = "0000aa" ]' 30
  click_at 408 440
  wait_for '[ -e "$READY" ]' 10
  xdotool key --window "$WID" --delay 0 --repeat "$keys" F12 2>/dev/null
  start=$(date +%s%N)
  kill -s "$how" "$dulm_pid"
  while kill -0 "$dulm_pid" 2>/dev/null && ! grep -qs '^State:.Z' "/proc/$dulm_pid/status"; do
    sleep 0.001
  done
  wait "$dulm_pid" 2>/dev/null || true
  ms=$((($(date +%s%N) - start) / 1000000))
  dulm_pid=
  echo "SIG$how with $keys keys typed at a player that never reads: ended after $ms ms" \
    "(goal 100 ms: $([ "$ms" -le 100 ] && echo met || echo missed))"
done
