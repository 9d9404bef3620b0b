#!/usr/bin/env bash
# Start-up cost of dulm under a private Xvfb, SDL's software renderer (our choice) side by side
# with SDL's own pick (OpenGL, through a software rasteriser where no GPU is accelerated): the
# time from start to the first frame (median of RUNS, via build/bench/first_frame), and the
# resident memory and threads of dulm itself once it waits for a click.
# Usage: bench/dulm_start.sh [build folder] [runs]
set -eu
runs=${2:-15}
. "$(dirname "$0")/dulm_session.sh" "${1:-build}"
voc="$build/samples/"
declare -A choice_env=(
  [software]="SDL_RENDER_DRIVER=software"
  [opengl]="SDL_RENDER_DRIVER=opengl SDL_FRAMEBUFFER_ACCELERATION=1"
)

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

first_frame_ms() {
  local choice=$1
  for _ in $(seq "$runs"); do
    (cd "$build" && env ${choice_env[$choice]} VOC="$voc" SDL_VIDEODRIVER=x11 \
      ./bench/first_frame "$(date +%s%N)") | sed -n 's/^first_frame_ms=\([0-9.]*\).*/\1/p'
  done | median
}

# Resident memory (MB) and threads of dulm waiting for a click.
dulm_footprint() {
  start_dulm ${choice_env[$1]}
  awk '/^VmRSS:/ { rss = $2 } /^Threads:/ { t = $2 } END { printf "%.1f %d\n", rss / 1024, t }' \
    "/proc/$pid/status"
  kill "$pid"
  wait_for_end
}

printf "%-9s %16s %14s %8s\n" renderer "first frame (ms)" "resident (MB)" threads
for choice in software opengl; do
  ms=$(first_frame_ms "$choice")
  read -r mb threads < <(dulm_footprint "$choice")
  printf "%-9s %16s %14s %8s\n" "$choice" "$ms" "$mb" "$threads"
  eval "ms_$choice=$ms mb_$choice=$mb"
done
awk -v a="$ms_software" -v b="$ms_opengl" -v c="$mb_software" -v d="$mb_opengl" 'BEGIN {
  printf "software against opengl: %.2f of the time to the first frame, %.2f of the memory\n", a / b, c / d
  printf "goals: under 40 ms (%s), under 25 MB (%s)\n", a < 40 ? "met" : "missed", c < 25 ? "met" : "missed" }'
