#!/usr/bin/env bash
# Installs what the programs need, builds only them and their data in build/, and runs dulm from
# the current folder on the arguments given, or on $VOC (the bundled samples when VOC is not set).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
(
  cd "$repo"
  scripts/deps.sh programs
  BUILD_TARGETS="dulm vplay fonts text_font samples" scripts/build.sh build -DBUILD_TESTING=OFF
)
export VOC="${VOC-$repo/build/samples/}"
exec "$repo/build/dulm" "$@"
