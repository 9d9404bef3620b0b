#!/usr/bin/env bash
# The ADPCM encoders on real speech: espeak-ng speaks a sentence, sox renders it at 11,025 Hz
# as unsigned 8-bit and signed 16-bit raw mono, and adpcm_snr prints the SNR and speed table.
#   bench/vplay/adpcm_snr.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
tool=$build/bench/vplay/adpcm_snr
[ -x "$tool" ] || { echo "build $tool first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
espeak-ng -w "$work/speech.wav" \
  "The quick brown fox jumps over the lazy dog, then runs off into the forest."
sox "$work/speech.wav" -r 11025 -b 8 -e unsigned -c 1 -t raw "$work/speech.u8"
sox "$work/speech.wav" -r 11025 -b 16 -e signed -c 1 -L -t raw "$work/speech.s16"
"$tool" 11025 "$work/speech.u8" "$work/speech.s16"
