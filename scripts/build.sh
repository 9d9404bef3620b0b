#!/usr/bin/env bash
# Configures and builds in build/ (or the folder given), passing further arguments to cmake (a
# preset of CMakePresets.json among them, e.g. --preset=sanitizers; the folder given wins over
# the preset's); quietly: the configure log stays in DIR/configure.log, only notes, warnings and
# errors show. A new folder builds with Ninja when it is there (it runs the compiles of all
# targets side by side); a folder keeps the generator it was made with. BUILD_TARGETS limits the build to those
# targets (default: all), BUILD_JOBS the parallel jobs (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
generator=()
if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null; then
  generator=(-G Ninja)
fi
log=$(mktemp)
if ! cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_RULE_MESSAGES=OFF -DCMAKE_TARGET_MESSAGES=OFF "$@" >"$log" 2>&1; then
  cat "$log"
  rm -f "$log"
  exit 1
fi
mv -f "$log" "$dir/configure.log"
grep -h -E '^-- .*(not built|not drawn)' "$dir/configure.log" || true
targets=()
for t in ${BUILD_TARGETS:-}; do targets+=(--target "$t"); done
if grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja' "$dir/CMakeCache.txt"; then
  quiet=(--quiet)
else
  quiet=(--no-print-directory)
fi
# Ninja's "no work to do" is left out too, so a build that is up to date prints nothing.
cmake --build "$dir" -j "${BUILD_JOBS:-$(nproc)}" "${targets[@]}" -- "${quiet[@]}" |
  { grep -v '^ninja: no work to do\.$' || true; }
