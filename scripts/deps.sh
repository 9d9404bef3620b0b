#!/usr/bin/env bash
# Installs the Debian packages that are missing for one purpose:
#   scripts/deps.sh programs   what building and running dulm and vplay needs
#   scripts/deps.sh package    that, plus the man pages, icons, the Debian package tools and
#                              the libraries of the unit tests the package build runs
#   scripts/deps.sh [all]      that, plus every test, fuzzer and benchmark
set -euo pipefail

programs=(
  build-essential cmake pkg-config ninja-build
  libsdl2-dev libx11-dev hershey-fonts-data
  libvterm-dev unifont
  libsndfile1-dev libsoxr-dev
)
package=(
  scdoc libpng-dev dpkg-dev debhelper lintian
  libgtest-dev libgmock-dev libbenchmark-dev
  desktop-file-utils appstream groff-base man-db
)
tests=(
  git
  clang libclang-rt-14-dev
  xvfb xdotool x11-apps x11-utils imagemagick
  ffmpeg sox sndfile-programs procps time espeak-ng
  xterm
)

case ${1:-all} in
  programs) wanted=("${programs[@]}") ;;
  package) wanted=("${programs[@]}" "${package[@]}") ;;
  all) wanted=("${programs[@]}" "${package[@]}" "${tests[@]}") ;;
  *)
    echo "usage: $0 [programs|package|all]" >&2
    exit 1
    ;;
esac

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
