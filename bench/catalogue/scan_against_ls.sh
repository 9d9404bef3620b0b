#!/usr/bin/env bash
# The catalogue against `ls -f` on a folder of 100,000 voice files, all in one run: the
# processor time of `ls -f` (reading the directory and printing its names, the floor), of the
# directory search and Read_Files in-process (bench/scan_bench, Google Benchmark), and of dulm's
# start-up up to its first frame under a private Xvfb (bench/first_frame: the graphics start,
# the catalogue, the screen drawn and shown), on an empty folder and on the large one. Medians of
# RUNS, each with its ratio to `ls -f`; the goal: start-up at most 2 × `ls -f`.
# A second build folder (of another commit, its bench/ programs built from these sources) is
# measured in the same run, row for row, as "before".
# Usage: bench/catalogue/scan_against_ls.sh [build folder] [before build folder]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
before=${2:+$(cd "$2" && pwd)}
runs=${RUNS:-11}
files=${FILES:-100000}
. "$(dirname "$0")/../../tests/e2e/xvfb_session.sh"
work=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$work"' EXIT
mkdir "$work/voc" "$work/empty"
python3 - "$work/voc" "$files" <<'PY'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
for i in range(count):  # 7919 is prime to any count of 10^k: every number once, out of order
    open(os.path.join(folder, "S%d.VOC" % (i * 7919 % count)), "w").close()
PY
start_xvfb

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Processor time (user + system, ms) of one run of the command, its output discarded.
cpu_ms() {
  { "$@" >/dev/null; times; } | tail -n 1 |
    awk '{ split($1, u, /[ms]/); split($2, s, /[ms]/); print (u[1] * 60 + u[2] + s[1] * 60 + s[2]) * 1000 }'
}

median_cpu_ms() {
  for _ in $(seq "$runs"); do cpu_ms "$@"; done | median
}

# The median processor time per scan of the benchmark's rows named by the filter.
scan_ms() {
  DULM_SCAN_FOLDER="$work/voc" "$1/bench/scan_bench" --benchmark_filter="^$2\$" \
    --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null | awk -F, -v row="\"$2_median\"" '$1 == row { print $4 }'
}

# The median processor time of the start-up up to the first frame, on the folder.
start_ms() {
  for _ in $(seq "$runs"); do
    (cd "$1" && VOC="$2/" SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software \
      ./bench/first_frame "$(date +%s%N)") | sed -n 's/.* cpu_ms=\([0-9.]*\).*/\1/p'
  done | median
}

floor=$(median_cpu_ms ls -f "$work/voc")
row() {
  awk -v t="$1" -v ms="$2" -v f="$floor" 'BEGIN { printf "%-40s %9.1f %9.2f\n", t, ms, ms / f }'
}
echo "$files files, medians of $runs runs; load average $(cut -d' ' -f1-3 /proc/loadavg)"
printf "%-40s %9s %9s\n" "" "cpu ms" "÷ ls -f"
row "ls -f" "$floor"
for which in ${before:+before} after; do
  dir=$build
  [ "$which" = before ] && dir=$before
  row "$which: directory search" "$(scan_ms "$dir" BM_DirectorySearch)"
  row "$which: Read_Files" "$(scan_ms "$dir" BM_ReadFiles)"
  row "$which: start-up, empty folder" "$(start_ms "$dir" "$work/empty")"
  started=$(start_ms "$dir" "$work/voc")
  row "$which: start-up, $files files" "$started"
done
awk -v ms="$started" -v f="$floor" \
  'BEGIN { printf "goal: start-up at most 2 × ls -f: %s\n", ms <= 2 * f ? "met" : "missed" }'
