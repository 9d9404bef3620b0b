# Shared by the delivery checks: a work folder, the verdict, the start screen of a dulm program
# as a PNG. Source it after tests/e2e/xvfb_session.sh; call start_xvfb before shooting.

# On exit: Xvfb stopped, the screenshots kept when KEEP_SHOTS names a folder, the work removed.
work=$(mktemp -d) XVFB_PID= DULM_PID=
# dulm remembers the folder it lists: in the test's own folder, not the user's.
export XDG_STATE_HOME="$work/state"
clean_up() {
  stop_dulm
  stop_xvfb
  [ -n "${KEEP_SHOTS:-}" ] && cp "$work"/*.png "$KEEP_SHOTS"/ 2>/dev/null
  rm -rf "$work"
}
trap clean_up EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

# start_dulm OUT.png DULM [ARG...]: starts DULM in an empty folder (so no font is found in the
# current directory) with the environment as it is, waits for its window and its list screen
# and shoots that into OUT.png. Sets DULM_PID. False, saying what it waited for and what the
# program printed, when no list screen comes up.
start_dulm() {
  local out=$1 program=$2 state colour=
  shift 2
  DULM_CWD=$(mktemp -d)
  (cd "$DULM_CWD" && exec "$program" "$@" </dev/null >"$out.stdout" 2>"$out.stderr") &
  DULM_PID=$!
  if find_window "$DULM_PID"; then
    wait_for 'colour=$(shoot "$out" && pixel_of "$out" 320 300); [ "$colour" = "0000aa" ]' 30 &&
      return 0
    echo "window $WID: (320, 300) is ${colour:-unreadable} after 30 s, not the list's 0000aa" >&2
  fi
  kill -0 "$DULM_PID" 2>/dev/null && state="still running" || state="ended"
  echo "$program ($state) printed [$(head -c 1000 "$out.stdout")]" \
    "and on standard error [$(head -c 1000 "$out.stderr")]" >&2
  return 1
}

# stop_dulm: ends the program start_dulm started, if it still runs, as closing the window would.
stop_dulm() {
  if [ -n "$DULM_PID" ]; then
    kill -TERM "$DULM_PID" 2>/dev/null
    wait "$DULM_PID" 2>/dev/null
  fi
  DULM_PID=
  [ -z "${DULM_CWD:-}" ] || rm -rf "$DULM_CWD"
}

# shoot_start_screen DULM OUT.png [ARG...]: the list screen of DULM in OUT.png; false when none
# comes up.
shoot_start_screen() {
  local program=$1 out=$2 status=0
  shift 2
  start_dulm "$out" "$program" "$@" || status=1
  stop_dulm
  return $status
}

# same_picture A.png B.png: true when the two screenshots have no differing pixel.
same_picture() {
  compare -metric AE "$1" "$2" null: 2>/dev/null
}
