#!/usr/bin/env bash
# End to end: the real dulm's text-mode paths: no display (the terminal, exact output), VOC too
# long (the text screen, a key in the window) with their exit statuses, and Ctrl+C (SIGINT)
# while it waits for a click. VOC missing: dulm_text_screen_test.sh.
set -u
build=${1:?build folder}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_session.sh"

work=$(mktemp -d)
# dulm remembers the folder it lists: in the test's own folder, not the user's.
export XDG_STATE_HOME="$work/state"
trap 'stop_xvfb; rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Runs dulm with a key waiting on standard input; sets OUT and STATUS.
run_dulm() {
  OUT=$(cd "$build" && printf 'x' | timeout 20 env "$@" ./dulm 2>"$work/err")
  STATUS=$?
}

run_dulm -u DISPLAY -u SDL_VIDEODRIVER VOC=/tmp/
[ "$STATUS" -eq 1 ] || fail "no display: status $STATUS"
case "$OUT" in
  "Graphics error: "?*$'\n'"Press any key to halt:") ;;
  *) fail "no display: output [$OUT], standard error [$(cat "$work/err")]" ;;
esac

start_xvfb || { echo "FAIL: no Xvfb"; exit 1; }

# What the window's dulm printed, for a failure's message.
printed() { echo "dulm printed [$(head -c 1000 "$work/out")]"; }

# Ends the window's dulm with a command ($2), then checks its status ($3) and that the terminal
# got nothing; $1 names the case.
expect_end() {
  local label=$1 how=$2 expected=$3
  eval "$how"
  wait_for '! kill -0 "$pid" 2>/dev/null' 10 || fail "$label: dulm did not end; $(printed)"
  wait "$pid"
  local status=$?
  [ "$status" -eq "$expected" ] || fail "$label: status $status, not $expected; $(printed)"
  [ ! -s "$work/out" ] || fail "$label: terminal output [$(cat "$work/out")]"
}

# VOC too long: the message on the text screen in the window, a key typed there ends it.
(cd "$build" && VOC="$(printf '/%.0s' $(seq 4096))" SDL_VIDEODRIVER=x11 \
  exec ./dulm </dev/null >"$work/out" 2>&1) &
pid=$!
if find_window "$pid"; then
  wait_for 'shoot "$work/long.png";
    [ "$(count_colour "$work/long.png" 0 40 639 87 aaaaaa)" -gt 200 ]' 10 ||
    fail "VOC too long: no message on the text screen (light grey in rows 0-2: $(
      count_colour "$work/long.png" 0 40 639 87 aaaaaa) pixels, over 200 wanted); $(printed)"
  expect_end "VOC too long" 'key_in_window Return' 1
else
  fail "no window for the long VOC run; $(printed)"
  kill "$pid"
fi

(cd "$build" && VOC="$work/" SDL_VIDEODRIVER=x11 exec ./dulm </dev/null >"$work/out" 2>&1) &
pid=$!
if find_window "$pid"; then
  expect_end "Ctrl+C" 'kill -INT "$pid"' 0
else
  fail "no window for the Ctrl+C run; $(printed)"
  kill "$pid"
fi

[ "$failures" -eq 0 ] || exit 1
echo "dulm text-mode paths and Ctrl+C: passed"
