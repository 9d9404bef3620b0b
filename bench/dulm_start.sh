#!/usr/bin/env bash
# Start-up cost of dulm under a private Xvfb, with its own drawing (SDL's software path) side by
# side with SDL's own pick (OpenGL, through a software rasteriser where no GPU is accelerated),
# and a bare SDL window of the same size shown once as the floor under both: the time from start
# to the first frame (median and fastest of RUNS, taken in turn so that a changing load falls on
# all three alike; via build/bench/first_frame and bare_window) and the processor time used by
# then (median), and
# the resident memory and threads of dulm itself once it waits for a click. The load average is
# printed before and after: on a loaded machine the time waits for the X server, the processor
# time shows the program's own work.
# Usage: bench/dulm_start.sh [build folder] [runs]
set -eu
runs=${2:-15}
. "$(dirname "$0")/dulm_session.sh" "${1:-build}"
voc="$build/samples/"
declare -A choice_env=(
  [software]="SDL_RENDER_DRIVER=software"
  [opengl]="SDL_RENDER_DRIVER=opengl SDL_FRAMEBUFFER_ACCELERATION=1"
  [floor]="SDL_RENDER_DRIVER=software"
)
declare -A choice_program=([software]=first_frame [opengl]=first_frame [floor]=bare_window)
choices="software opengl floor"
samples=$(mktemp -d)
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; stop_xvfb; rm -rf "$samples"' EXIT

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
fastest() { sort -n | head -n 1; }

# One start of a choice: its first-frame and processor milliseconds, appended to its sample file.
sample() {
  local choice=$1
  (cd "$build" && env ${choice_env[$choice]} VOC="$voc" SDL_VIDEODRIVER=x11 \
    "./bench/${choice_program[$choice]}" "$(date +%s%N)") |
    sed -n 's/^first_frame_ms=\([0-9.]*\) cpu_ms=\([0-9.]*\).*/\1 \2/p' >>"$samples/$choice"
}

# Resident memory (MB) and threads of dulm waiting for a click.
dulm_footprint() {
  start_dulm ${choice_env[$1]}
  awk '/^VmRSS:/ { rss = $2 } /^Threads:/ { t = $2 } END { printf "%.1f %d\n", rss / 1024, t }' \
    "/proc/$pid/status"
  kill "$pid"
  wait_for_end
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for _ in $(seq "$runs"); do
  for choice in $choices; do sample "$choice"; done
done
printf "%-9s %16s %8s %10s %14s %8s\n" choice "first frame (ms)" fastest "cpu (ms)" \
  "resident (MB)" threads
for choice in $choices; do
  ms=$(cut -d' ' -f1 "$samples/$choice" | median)
  best=$(cut -d' ' -f1 "$samples/$choice" | fastest)
  cpu=$(cut -d' ' -f2 "$samples/$choice" | median)
  if [ "$choice" = floor ]; then
    mb=- threads=-
  else
    read -r mb threads < <(dulm_footprint "$choice")
  fi
  printf "%-9s %16s %8s %10s %14s %8s\n" "$choice" "$ms" "$best" "$cpu" "$mb" "$threads"
  eval "ms_$choice=$ms mb_$choice=$mb"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v a="$ms_software" -v b="$ms_opengl" -v c="$mb_software" -v d="$mb_opengl" \
  -v f="$ms_floor" 'BEGIN {
  printf "software against opengl: %.2f of the time to the first frame, %.2f of the memory\n", a / b, c / d
  printf "software against the bare window: %.2f of its time (%+.1f ms)\n", a / f, a - f
  printf "goals: under 40 ms (%s), under 25 MB (%s)\n", a < 40 ? "met" : "missed", c < 25 ? "met" : "missed" }'
