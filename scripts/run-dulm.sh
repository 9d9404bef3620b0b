#!/usr/bin/env bash
# Installs what is missing, builds, and runs dulm on $VOC (the bundled samples when VOC is not set).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh build
export VOC="${VOC-$PWD/build/samples/}"
cd build
exec ./dulm
