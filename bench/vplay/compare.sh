#!/usr/bin/env bash
# Converts a 50 MB 8-bit and a 50 MB 4-bit ADPCM voice file to WAV with vplay, ffmpeg and sox,
# all measured in the same run, and prints the best of 3 times, the ratios to vplay and the
# peak memory of each. Usage: bench/vplay/compare.sh [BUILD_DIR] (after building it).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
runs=${RUNS:-3}
megabytes=${MEGABYTES:-50}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints "SECONDS PEAK_KB" for one run of a command.
measure() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$work/rss" "$@" >/dev/null 2>"$work/err" || {
    cat "$work/err" >&2
    return 1
  }
  end=$(date +%s%N)
  echo "$(((end - start) / 1000000)) $(tail -n 1 "$work/rss")"
}

# Prints "BEST_MS PEAK_KB" over the runs.
best_of_runs() {
  local best=999999999 peak=0 ms kb
  for _ in $(seq "$runs"); do
    read -r ms kb < <(measure "$@")
    ((ms < best)) && best=$ms
    ((kb > peak)) && peak=$kb
  done
  echo "$best $peak"
}

for codec in pcm8 adpcm4; do
  input="$work/$codec.voc"
  "$build/bench/vplay/make_big_voc" "$codec" "$megabytes" "$input"
  read -r vplay_ms vplay_kb < <(best_of_runs "$build/vplay" --wav "$work/vplay.wav" "$input")
  read -r ffmpeg_ms ffmpeg_kb < <(best_of_runs ffmpeg -v error -y -i "$input" -f wav "$work/ffmpeg.wav")
  read -r sox_ms sox_kb < <(best_of_runs sox "$input" -b 16 "$work/sox.wav")
  echo "== $codec, ${megabytes} MB in, $(($(stat -c %s "$work/vplay.wav") >> 20)) MB WAV out (best of $runs)"
  printf '%-8s %8s %12s %10s\n' tool ms "ms / vplay" "peak MB"
  for tool in vplay ffmpeg sox; do
    ms_var=${tool}_ms kb_var=${tool}_kb
    ratio=$(awk -v a="${!ms_var}" -v b="$vplay_ms" 'BEGIN { printf "%.2f", (b ? a / b : 0) }')
    peak=$(awk -v k="${!kb_var}" 'BEGIN { printf "%.1f", k / 1024 }')
    printf '%-8s %8d %12s %10s\n' "$tool" "${!ms_var}" "$ratio" "$peak"
  done
  rm -f "$work"/*.wav "$input"
done
