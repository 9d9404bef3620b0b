#!/usr/bin/env bash
# Installs the Debian packages that are missing for one purpose:
#   scripts/deps.sh programs      what building and running dulm and vplay needs: the package's
#                                 build-dependencies (debian/control) but those only its tests use
#   scripts/deps.sh package       every build-dependency, and the tools that build and check the
#                                 package (lintian, validators, the autopkgtests' needs)
#   scripts/deps.sh cross TRIPLE  the cross compiler for TRIPLE and qemu-user
#   scripts/deps.sh [all]         the package's, plus every test, fuzzer, benchmark and cross test
#   scripts/deps.sh list          prints the build-dependencies' names, one a line; installs nothing
# As root it runs apt-get, otherwise through sudo; with neither it names the command to run.
set -euo pipefail
cd "$(dirname "$0")/.."

# debian/control's Build-Depends, one name a line; with "programs", those without a build
# profile (the test libraries are <!nocheck>).
build_depends() {
  grep -v '^#' debian/control | sed -n '/^Build-Depends:/,/^[^ ]/{/^Build-Depends:/d;/^[^ ]/d;p}' |
    tr ',' '\n' | { if [ "$1" = programs ]; then grep -v '<\|debhelper'; else cat; fi; } |
    sed 's/[(<].*//; s/:native//; s/ //g; s/^debhelper-compat$/debhelper/' | grep .
}

package=(dpkg-dev lintian desktop-file-utils appstream groff-base man-db xvfb xauth
  imagemagick)
tests=(
  git libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xdotool x11-apps x11-utils imagemagick
  ffmpeg sox sndfile-programs procps time espeak-ng
  xterm
)
cross=(qemu-user g++-i686-linux-gnu g++-s390x-linux-gnu g++-aarch64-linux-gnu)

mapfile -t programs < <(echo build-essential; build_depends programs)
mapfile -t all_build_depends < <(build_depends package)
case ${1:-all} in
  list)
    printf '%s\n' "${all_build_depends[@]}" | sort -u
    exit 0
    ;;
  programs) wanted=("${programs[@]}") ;;
  package) wanted=(build-essential "${all_build_depends[@]}" "${package[@]}") ;;
  cross) wanted=(qemu-user "g++-${2:?scripts/deps.sh cross TRIPLE}") ;;
  all) wanted=(build-essential "${all_build_depends[@]}" "${package[@]}" "${tests[@]}" "${cross[@]}") ;;
  *)
    echo "usage: $0 [programs|package|cross TRIPLE|all|list]" >&2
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
if [ "$(id -u)" -ne 0 ]; then
  # sudo that can ask for a password (a terminal) or needs none
  if ! command -v sudo >/dev/null || { [ ! -t 0 ] && ! sudo -n true 2>/dev/null; }; then
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Install them as root, then run this again:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
