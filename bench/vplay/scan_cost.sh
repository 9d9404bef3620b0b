#!/usr/bin/env bash
# The cost of vplay's scan on the files that once made it replay repeats (repeats.voc, repeat
# loops over alternating rates) or overflow its counts (overflow.voc), each beside a plain file
# of the same blocks and size without repeats, all measured in the same run: `vplay --info`, and `vplay --wav -` up to its
# first MiB of WAV (the scan, then the start of decoding). Prints the best of the runs and the
# ratio to the plain file; a run cut at LIMIT seconds shows as ">LIMIT".
# Usage: bench/vplay/scan_cost.sh [BUILD_DIR] (after building it); BYTES (size of repeats.voc,
# default 1 MB), RUNS (default 3), LIMIT (default 120), VPLAY (the program measured, default
# BUILD_DIR/vplay).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
bytes=${BYTES:-1000000}
runs=${RUNS:-3}
limit=${LIMIT:-120}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
vplay=$(realpath "${VPLAY:-$build/vplay}")
"$build/bench/vplay/make_scan_files" "$work" "$bytes"

# Prints the milliseconds of one run of a shell command line (">LIMIT" when cut short).
measure() {
  local start end status=0
  start=$(date +%s%N)
  timeout "$limit" sh -c "$1" >/dev/null 2>&1 || status=$?
  end=$(date +%s%N)
  if [ "$status" -eq 124 ]; then
    echo ">$limit"
    return
  fi
  awk -v ns=$((end - start)) 'BEGIN { printf "%.1f\n", ns / 1e6 }'
}

# Prints the best of RUNS runs of a command line; a run cut short ends the series.
best_of() {
  local best="" ms
  for _ in $(seq "$runs"); do
    ms=$(measure "$1")
    case $ms in ">"*) echo "$ms"; return ;; esac
    best=$(awk -v a="$ms" -v b="${best:-$ms}" 'BEGIN { print (a < b ? a : b) }')
  done
  echo "$best"
}

ratio() {
  case $1 in ">"*) echo ">$(awk -v a="${1#>}" -v b="$2" 'BEGIN { printf "%.0f", a * 1000 / b }')" ;;
    *) awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }' ;; esac
}

printf '%-20s %8s %10s %8s %12s %8s\n' file "size kB" "--info ms" ratio "--wav - ms" ratio
for name in repeats overflow; do
  for kind in plain hostile; do
    file="$work/$name.voc"
    [ "$kind" = plain ] && file="$work/$name-plain.voc"
    info=$(best_of "'$vplay' --info '$file'")
    wav=$(best_of "'$vplay' --wav - '$file' | head -c 1048576")
    if [ "$kind" = plain ]; then
      plain_info=$info
      plain_wav=$wav
    fi
    printf '%-20s %8d %10s %8s %12s %8s\n' "$(basename "$file")" $(($(stat -c %s "$file") / 1000)) \
      "$info" "$(ratio "$info" "$plain_info")" "$wav" "$(ratio "$wav" "$plain_wav")"
  done
done
