#!/usr/bin/env bash
# Builds the Debian package in build-deb/ (or the folder given): the programs only, with
# Debian's hardening flags, man pages and icons included. Prints the path of the .deb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package
dir=${1:-build-deb}
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
BUILD_TARGETS= scripts/build.sh "$dir" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_TESTING=OFF -DDULM_MAN_PAGES=ON -DDULM_ICONS=ON \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >&2
rm -rf "$dir/package"
if ! (cd "$dir" && cpack -G DEB >cpack.log 2>&1); then
  cat "$dir/cpack.log" >&2
  exit 1
fi
ls "$(cd "$dir" && pwd)"/package/dulm_*.deb
