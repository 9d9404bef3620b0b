# Shared by the delivery checks: a work folder, the verdict, the start screen of a dulm program
# as a PNG. Source it after tests/e2e/xvfb_session.sh; call start_xvfb before shooting.

# On exit: Xvfb stopped, the screenshots kept when KEEP_SHOTS names a folder, the work removed.
work=$(mktemp -d) XVFB_PID=
clean_up() {
  stop_xvfb
  [ -n "${KEEP_SHOTS:-}" ] && cp "$work"/*.png "$KEEP_SHOTS"/ 2>/dev/null
  rm -rf "$work"
}
trap clean_up EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

# shoot_start_screen DULM OUT.png [ARG...]: runs DULM (in an empty folder, so no font is found
# in the current directory) with the environment as it is, waits for its list screen, shoots
# it and ends the program as closing the window would. False when no screen comes up.
shoot_start_screen() {
  local program=$1 out=$2 cwd pid state status=0
  shift 2
  cwd=$(mktemp -d)
  (cd "$cwd" && exec "$program" "$@" </dev/null >"$out.stdout" 2>"$out.stderr") &
  pid=$!
  if wait_for 'kill -0 "$pid" 2>/dev/null && xdotool search --onlyvisible --pid "$pid" >/dev/null' 60 &&
    find_window "$pid" &&
    wait_for '[ "$(shoot "$out" && pixel_of "$out" 320 300)" = "0000aa" ]' 20; then
    :
  else
    status=1
    kill -0 "$pid" 2>/dev/null && state="still running" || state="ended"
    echo "$program ($state, window ${WID:-none}) said: $(head -c 1000 "$out.stderr")" >&2
  fi
  kill -TERM "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  rmdir "$cwd"
  return $status
}

# same_picture A.png B.png: true when the two screenshots have no differing pixel.
same_picture() {
  compare -metric AE "$1" "$2" null: 2>/dev/null
}
