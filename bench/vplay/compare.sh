#!/usr/bin/env bash
# Side by side with ffmpeg, sox and libsndfile (sndfile-convert, where installed), all measured
# in the same run: converting 50 MB voice files of 8-bit PCM, 16-bit stereo PCM and 4-bit ADPCM
# to WAV (vplay to a new file and over an existing one), beside the floor of that work: reading
# the input (cat) and writing as many bytes as vplay's WAV has (dd); making voice files of
# 8-bit and 16-bit PCM from WAV (`--voc` against ffmpeg and sox, beside the same floor). Then the start of each
# tool on a 1 KB file, and vplay on the small low-rate file. Prints the median of the runs, the
# ratio of each to the floor (or to vplay) and the peak memory.
# Usage: bench/vplay/compare.sh [BUILD_DIR] (after building it).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
runs=${RUNS:-5}
start_runs=${START_RUNS:-21}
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

# Prints "MEDIAN_MS PEAK_KB" over N runs: median_of N COMMAND...
median_of() {
  local n=$1 peak=0 ms kb
  shift
  : >"$work/times"
  for _ in $(seq "$n"); do
    read -r ms kb < <(measure "$@")
    echo "$ms" >>"$work/times"
    ((kb > peak)) && peak=$kb
  done
  echo "$(sort -n "$work/times" | awk '{ t[NR] = $1 } END { print (NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2) }') $peak"
}

# Prints the table rows: row LABEL MS KB BASE_MS
row() {
  awk -v t="$1" -v ms="$2" -v kb="$3" -v base="$4" \
    'BEGIN { printf "%-16s %9.1f %10.2f %10.1f\n", t, ms, (base ? ms / base : 0), kb / 1024 }'
}

header() {
  echo "== $1"
  printf '%-16s %9s %10s %10s\n' tool ms "÷ $2" "peak MB"
}

# The floor: the input read once, and a file of the WAV's size written.
floor() {
  cat "$1" >/dev/null
  dd if=/dev/zero of="$2" bs=256K count="$3" iflag=count_bytes status=none
}
export -f floor

# For each input: its codec for make_big_voc, and the sample options of each peer that keep
# vplay's form of the WAV (8-bit PCM stays 8-bit, the rest is 16-bit).
for codec in pcm8 pcm16 adpcm4; do
  case $codec in
    pcm8) ffmpeg_codec=pcm_u8 sox_bits=8 sndfile_form=-pcmu8 ;;
    *) ffmpeg_codec=pcm_s16le sox_bits=16 sndfile_form=-pcm16 ;;
  esac
  input="$work/$codec.voc"
  out="$work/out.wav"
  "$build/bench/vplay/make_big_voc" "$codec" "$megabytes" "$input"
  "$build/vplay" --wav "$out" "$input"
  wav_bytes=$(stat -c %s "$out")
  rm -f "$out"
  read -r floor_ms floor_kb < <(PREPARE="rm -f '$out'" median_of "$runs" bash -c 'floor "$@"' floor "$input" "$out" "$wav_bytes")
  read -r new_ms new_kb < <(PREPARE="rm -f '$out'" median_of "$runs" "$build/vplay" --wav "$out" "$input")
  read -r over_ms over_kb < <(PREPARE="[ -e '$out' ] || cp '$input' '$out'" median_of "$runs" "$build/vplay" --wav "$out" "$input")
  read -r ffmpeg_ms ffmpeg_kb < <(PREPARE="rm -f '$work/peer.wav'" median_of "$runs" ffmpeg -v error -y -i "$input" -c:a "$ffmpeg_codec" -f wav "$work/peer.wav")
  read -r sox_ms sox_kb < <(PREPARE="rm -f '$work/peer.wav'" median_of "$runs" sox "$input" -b "$sox_bits" "$work/peer.wav")
  header "$codec, ${megabytes} MB in, $((wav_bytes >> 20)) MB WAV out (median of $runs)" floor
  row floor "$floor_ms" "$floor_kb" "$floor_ms"
  row "vplay (new)" "$new_ms" "$new_kb" "$floor_ms"
  row "vplay (over)" "$over_ms" "$over_kb" "$floor_ms"
  row ffmpeg "$ffmpeg_ms" "$ffmpeg_kb" "$floor_ms"
  row sox "$sox_ms" "$sox_kb" "$floor_ms"
  if command -v sndfile-convert >/dev/null; then
    if PREPARE="rm -f '$work/peer.wav'" measure sndfile-convert "$sndfile_form" "$input" "$work/peer.wav" >/dev/null 2>&1; then
      read -r sndfile_ms sndfile_kb < <(PREPARE="rm -f '$work/peer.wav'" median_of "$runs" sndfile-convert "$sndfile_form" "$input" "$work/peer.wav")
      row libsndfile "$sndfile_ms" "$sndfile_kb" "$floor_ms"
    else
      printf '%-16s %9s\n' libsndfile "cannot decode"
    fi
  fi
  rm -f "$work"/*.wav "$input"
done

# Making voice files: WAV in (made from the same inputs), the voice file each tool writes with
# the samples kept, beside the floor (the WAV read, the voice file's size written).
for codec in pcm8 pcm16; do
  case $codec in
    pcm8) ffmpeg_codec=pcm_u8 sox_bits=8 ;;
    *) ffmpeg_codec=pcm_s16le sox_bits=16 ;;
  esac
  "$build/bench/vplay/make_big_voc" "$codec" "$megabytes" "$work/$codec.voc"
  wav="$work/$codec.wav"
  out="$work/out.voc"
  "$build/vplay" --wav "$wav" "$work/$codec.voc"
  rm -f "$work/$codec.voc"
  "$build/vplay" --voc "$out" "$wav"
  voc_bytes=$(stat -c %s "$out")
  rm -f "$out"
  read -r floor_ms floor_kb < <(PREPARE="rm -f '$out'" median_of "$runs" bash -c 'floor "$@"' floor "$wav" "$out" "$voc_bytes")
  read -r new_ms new_kb < <(PREPARE="rm -f '$out'" median_of "$runs" "$build/vplay" --voc "$out" "$wav")
  read -r ffmpeg_ms ffmpeg_kb < <(PREPARE="rm -f '$work/peer.voc'" median_of "$runs" ffmpeg -v error -y -i "$wav" -c:a "$ffmpeg_codec" -f voc "$work/peer.voc")
  read -r sox_ms sox_kb < <(PREPARE="rm -f '$work/peer.voc'" median_of "$runs" sox "$wav" -b "$sox_bits" "$work/peer.voc")
  header "--voc $codec, $(($(stat -c %s "$wav") >> 20)) MB WAV in, $((voc_bytes >> 20)) MB voice file out (median of $runs)" floor
  row floor "$floor_ms" "$floor_kb" "$floor_ms"
  row "vplay --voc" "$new_ms" "$new_kb" "$floor_ms"
  row ffmpeg "$ffmpeg_ms" "$ffmpeg_kb" "$floor_ms"
  row sox "$sox_ms" "$sox_kb" "$floor_ms"
  rm -f "$work"/*.voc "$wav"
done

small="$work/small.voc"
python3 - "$small" <<'PY'
import struct, sys
data = bytes(0x80 + (i * 37) % 64 for i in range(990))
head = b'Creative Voice File\x1a' + struct.pack('<HHH', 26, 0x010A, 0x1129)
block = bytes([1]) + struct.pack('<I', len(data) + 2)[:3] + bytes([166, 0]) + data
open(sys.argv[1], 'wb').write(head + block)
PY
read -r vplay_ms vplay_kb < <(median_of "$start_runs" "$build/vplay" --wav "$work/s.wav" "$small")
read -r info_ms info_kb < <(median_of "$start_runs" "$build/vplay" --info "$small")
read -r ffmpeg_ms ffmpeg_kb < <(median_of "$start_runs" ffmpeg -v error -y -i "$small" -f wav "$work/f.wav")
read -r sox_ms sox_kb < <(median_of "$start_runs" sox "$small" "$work/x.wav")
header "start-up: a 1 KB file to WAV (median of $start_runs)" vplay
row "vplay" "$vplay_ms" "$vplay_kb" "$vplay_ms"
row "vplay --info" "$info_ms" "$info_kb" "$vplay_ms"
row ffmpeg "$ffmpeg_ms" "$ffmpeg_kb" "$vplay_ms"
row sox "$sox_ms" "$sox_kb" "$vplay_ms"

low="$work/low.voc"
"$build/bench/vplay/make_big_voc" lowrate 0 "$low"
read -r low_ms low_kb < <(median_of "$runs" "$build/vplay" --wav "$work/low.wav" "$low")
header "the 509-byte low-rate file to WAV (median of $runs)" vplay
row "vplay" "$low_ms" "$low_kb" "$low_ms"
