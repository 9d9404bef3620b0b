# Shared by the dulm benchmarks (source it with the build folder as $1): a private Xvfb, stopped
# at the end with any dulm still running, and dulm started in it on the bundled samples.
build=$(cd "${1:-build}" && pwd)
. "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/xvfb_session.sh"
start_xvfb
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; stop_xvfb' EXIT

# Starts dulm, with the environment settings given (NAME=VALUE …), and waits until its window
# has shown for a second; sets pid and the window (WID, SCALE, OFF_X, OFF_Y).
start_dulm() {
  (cd "$build" && exec env "$@" VOC="$build/samples/" SDL_VIDEODRIVER=x11 ./dulm \
    </dev/null >/dev/null) &
  pid=$!
  find_window "$pid"
  sleep 1
  kill -0 "$pid" || { echo "dulm ended by itself"; exit 1; }
}

# Waits until dulm has ended (a zombie counts: it has done its work) and reaps it.
wait_for_end() {
  while ! grep -qs '^State:.Z' "/proc/$pid/status" && [ -e "/proc/$pid" ]; do
    sleep 0.001
  done
  wait "$pid" 2>/dev/null || true
  pid=
}
