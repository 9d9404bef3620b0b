#!/usr/bin/env bash
# Installs what the programs need, builds only them and their data in build/, and runs dulm on
# the arguments given, or on $VOC (the bundled samples when VOC is not set).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh programs
BUILD_TARGETS="dulm vplay fonts text_font samples" scripts/build.sh build -DBUILD_TESTING=OFF
export VOC="${VOC-$PWD/build/samples/}"
cd build
exec ./dulm "$@"
