#!/usr/bin/env bash
# Configures and builds in build/ (or the folder given), passing further arguments to cmake;
# quietly: the configure log stays in DIR/configure.log, only notes, warnings and errors show.
# BUILD_TARGETS limits the build to those targets (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
log=$(mktemp)
if ! cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_RULE_MESSAGES=OFF -DCMAKE_TARGET_MESSAGES=OFF "$@" >"$log" 2>&1; then
  cat "$log"
  rm -f "$log"
  exit 1
fi
mv -f "$log" "$dir/configure.log"
grep -h -E '^-- .*(not built|not drawn)' "$dir/configure.log" || true
targets=()
for t in ${BUILD_TARGETS:-}; do targets+=(--target "$t"); done
jobs=${BUILD_JOBS:-$(nproc)}
cmake --build "$dir" -j "$jobs" "${targets[@]}" -- --no-print-directory
