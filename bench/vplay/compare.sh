#!/usr/bin/env bash
# Side by side with ffmpeg and sox, all measured in the same run: converting a 50 MB 8-bit and a
# 50 MB 4-bit ADPCM voice file to WAV (vplay to a new file and over an existing one), the start
# of each tool on a 1 KB file, and vplay on the small low-rate file. Prints the best of the
# runs, the ratios to vplay and the peak memory of each.
# Usage: bench/vplay/compare.sh [BUILD_DIR] (after building it).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
runs=${RUNS:-3}
start_runs=${START_RUNS:-20}
megabytes=${MEGABYTES:-50}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints "MILLISECONDS PEAK_KB" for one run of a command, after running $PREPARE.
measure() {
  local start end
  eval "${PREPARE:-true}"
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$work/rss" "$@" >/dev/null 2>"$work/err" || {
    cat "$work/err" >&2
    return 1
  }
  end=$(date +%s%N)
  awk -v ns=$((end - start)) -v kb="$(tail -n 1 "$work/rss")" 'BEGIN { printf "%.2f %d\n", ns / 1e6, kb }'
}

# Prints "BEST_MS PEAK_KB" over N runs: best_of N COMMAND...
best_of() {
  local n=$1 best=999999999 peak=0 ms kb
  shift
  for _ in $(seq "$n"); do
    read -r ms kb < <(measure "$@")
    best=$(awk -v a="$ms" -v b="$best" 'BEGIN { print (a < b ? a : b) }')
    ((kb > peak)) && peak=$kb
  done
  echo "$best $peak"
}

# Prints the table rows: row LABEL MS KB BASE_MS
row() {
  awk -v t="$1" -v ms="$2" -v kb="$3" -v base="$4" \
    'BEGIN { printf "%-14s %9.1f %12.2f %10.1f\n", t, ms, (base ? ms / base : 0), kb / 1024 }'
}

header() {
  echo "== $1"
  printf '%-14s %9s %12s %10s\n' tool ms "ms / vplay" "peak MB"
}

for codec in pcm8 adpcm4; do
  input="$work/$codec.voc"
  out="$work/out.wav"
  "$build/bench/vplay/make_big_voc" "$codec" "$megabytes" "$input"
  read -r new_ms new_kb < <(PREPARE="rm -f '$out'" best_of "$runs" "$build/vplay" --wav "$out" "$input")
  read -r over_ms over_kb < <(PREPARE="[ -e '$out' ] || cp '$input' '$out'" best_of "$runs" "$build/vplay" --wav "$out" "$input")
  read -r ffmpeg_ms ffmpeg_kb < <(best_of "$runs" ffmpeg -v error -y -i "$input" -f wav "$work/ffmpeg.wav")
  read -r sox_ms sox_kb < <(best_of "$runs" sox "$input" -b 16 "$work/sox.wav")
  header "$codec, ${megabytes} MB in, $(($(stat -c %s "$out") >> 20)) MB WAV out (best of $runs)"
  row "vplay (new)" "$new_ms" "$new_kb" "$new_ms"
  row "vplay (over)" "$over_ms" "$over_kb" "$new_ms"
  row ffmpeg "$ffmpeg_ms" "$ffmpeg_kb" "$new_ms"
  row sox "$sox_ms" "$sox_kb" "$new_ms"
  rm -f "$work"/*.wav "$input"
done

small="$work/small.voc"
python3 - "$small" <<'PY'
import struct, sys
data = bytes(0x80 + (i * 37) % 64 for i in range(990))
head = b'Creative Voice File\x1a' + struct.pack('<HHH', 26, 0x010A, 0x1129)
block = bytes([1]) + struct.pack('<I', len(data) + 2)[:3] + bytes([166, 0]) + data
open(sys.argv[1], 'wb').write(head + block)
PY
read -r vplay_ms vplay_kb < <(best_of "$start_runs" "$build/vplay" --wav "$work/s.wav" "$small")
info_ms=0 info_kb=0
if "$build/vplay" --info "$small" >/dev/null 2>&1; then  # builds before --info have none
  read -r info_ms info_kb < <(best_of "$start_runs" "$build/vplay" --info "$small")
fi
read -r ffmpeg_ms ffmpeg_kb < <(best_of "$start_runs" ffmpeg -v error -y -i "$small" -f wav "$work/f.wav")
read -r sox_ms sox_kb < <(best_of "$start_runs" sox "$small" -b 16 "$work/x.wav")
header "start-up: a 1 KB file to WAV (best of $start_runs)"
row "vplay" "$vplay_ms" "$vplay_kb" "$vplay_ms"
row "vplay --info" "$info_ms" "$info_kb" "$vplay_ms"
row ffmpeg "$ffmpeg_ms" "$ffmpeg_kb" "$vplay_ms"
row sox "$sox_ms" "$sox_kb" "$vplay_ms"

low="$work/low.voc"
"$build/bench/vplay/make_big_voc" lowrate 0 "$low"
read -r low_ms low_kb < <(best_of "$runs" "$build/vplay" --wav "$work/low.wav" "$low")
header "the 509-byte low-rate file to WAV (best of $runs)"
row "vplay" "$low_ms" "$low_kb" "$low_ms"
