# Shared by the end-to-end tests: a private Xvfb display and helpers to click and look at the
# dulm window in framebuffer coordinates. Source it; call start_xvfb first.

# -noreset: by default the server resets when its last client leaves, and a client that
# connects meanwhile is refused ("x11 not available"), so a program started right after the
# previous one ended (or a screenshot taken then) would fail now and then.
start_xvfb() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  read -r -t 20 display_number <"$fifo"
  rm -f "$fifo"
  [ -n "${display_number:-}" ] || { echo "Xvfb did not start"; return 1; }
  export DISPLAY=":$display_number"
}

# A work folder ($work), removed on exit with the Xvfb and the dulm started last ($dulm_pid);
# fail says what went wrong and what dulm printed, and counts the failures ($failures).
start_work() {
  work=$(mktemp -d)
  # dulm remembers the folder it lists: in the test's own folder, not the user's.
  export XDG_STATE_HOME="$work/state"
  dulm_pid=
  trap '[ -n "$dulm_pid" ] && kill "$dulm_pid" 2>/dev/null; stop_xvfb; rm -rf "$work"' EXIT
  failures=0
}

# A copy of dulm and its fonts from the build folder $1 in the folder $2 (made here), where a
# stand-in player can go beside it; further arguments name more of the build's files to copy.
copy_dulm() {
  local build=$1 folder=$2 file
  shift 2
  mkdir -p "$folder"
  for file in dulm TRIP.CHR LITT.CHR "$@"; do
    cp "$build/$file" "$folder/" || return 1
  done
}

# What dulm wrote to $work/stdout and $work/stderr, for a failure's message.
dulm_said() {
  echo "dulm printed [$(head -c 1000 "$work/stdout")]" \
    "and on standard error [$(head -c 1000 "$work/stderr")]"
}

fail() {
  echo "FAIL: $*"
  dulm_said
  [ -n "${KEEP_SHOTS:-}" ] && cp "$work"/*.png "$KEEP_SHOTS"/ 2>/dev/null
  failures=$((failures + 1))
}

stop_xvfb() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  wait "$XVFB_PID" 2>/dev/null || true
}

# Finds the visible window of a process and its scale and offset; sets WID, SCALE, OFF_X, OFF_Y.
# Waits up to a minute for the window while the process runs; says why when there is none. A
# search is repeated when it fails: this xdotool gives up on a window destroyed while it looks.
find_window() {
  local pid=$1
  WID=
  wait_for 'WID=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
    [ -n "$WID" ] || ! kill -0 "$pid" 2>/dev/null' 60
  if [ -z "$WID" ]; then
    kill -0 "$pid" 2>/dev/null && echo "process $pid: no visible window after 60 s" >&2 ||
      echo "process $pid ended without a visible window" >&2
    return 1
  fi
  local width height
  eval "$(xdotool getwindowgeometry --shell "$WID" | grep -E '^(WIDTH|HEIGHT)=')"
  width=$WIDTH height=$HEIGHT
  SCALE=$((width / 640 < height / 480 ? width / 640 : height / 480))
  [ "$SCALE" -ge 1 ] || SCALE=1
  OFF_X=$(((width - 640 * SCALE) / 2))
  OFF_Y=$(((height - 480 * SCALE) / 2))
}

# Window pixel at the centre of framebuffer pixel (x, y).
window_x() { echo $((OFF_X + $1 * SCALE + SCALE / 2)); }
window_y() { echo $((OFF_Y + $1 * SCALE + SCALE / 2)); }

click_at() {
  local x=$1 y=$2 button=${3:-1}
  xdotool mousemove --window "$WID" "$(window_x "$x")" "$(window_y "$y")" click "$button"
}

# Presses and releases KEYS (xdotool key names) in the window. A key that ends the program
# takes the window away before its release; this xdotool then gives up with the key still down
# in the server, where the next program on the display would find it pressed. So the keys are
# released once more, at the server, whatever became of the window.
key_in_window() {
  xdotool key --window "$WID" "$@" 2>/dev/null
  xdotool keyup "$@" 2>/dev/null
}

# Screenshot of the window into a PNG; xwd grabs at once, the conversion comes after.
shoot() { xwd -silent -id "$WID" | convert xwd:- png:"$1" 2>/dev/null; }

# The colour of framebuffer pixel (x, y) in a screenshot, as RRGGBB.
pixel_of() {
  local shot=$1 x y
  x=$(window_x "$2")
  y=$(window_y "$3")
  convert "$shot" -format "%[hex:p{$x,$y}]" info: 2>/dev/null | cut -c1-6 | tr A-F a-f
}

# Counts pixels of one colour (RRGGBB) inside a framebuffer rectangle of a screenshot.
count_colour() {
  local shot=$1 l=$2 t=$3 r=$4 b=$5 colour=$6
  local wl wt ww wh
  wl=$((OFF_X + l * SCALE)) wt=$((OFF_Y + t * SCALE))
  ww=$(((r - l + 1) * SCALE)) wh=$(((b - t + 1) * SCALE))
  convert "$shot" -crop "${ww}x${wh}+${wl}+${wt}" +repage -fill black +opaque "#$colour" \
    -fill white -opaque "#$colour" -format "%[fx:int(mean*w*h+0.5)]" info:
}

# Waits up to $2 seconds for a condition command to succeed; on giving up, says what it waited
# for, so a failure's log shows it.
wait_for() {
  local deadline=$((SECONDS + $2))
  until eval "$1"; do
    if [ $SECONDS -ge $deadline ]; then
      echo "gave up after $2 s waiting for: $1" >&2
      return 1
    fi
    sleep 0.1
  done
}
