#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need (only those missing).
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libgtest-dev libgmock-dev libbenchmark-dev libpng-dev
  hershey-fonts-data unifont libvterm-dev
  clang libclang-rt-14-dev
  xvfb xdotool x11-apps x11-utils imagemagick
  ffmpeg sox procps time
  xterm
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
