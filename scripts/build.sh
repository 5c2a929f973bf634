#!/bin/sh
# Configures and builds Pellisto into ./build (or $BUILD_DIR): compiled against Debian's Qt,
# running on the current Qt runtime of scripts/install-qt-runtime.sh (qt-runtime/, or
# $PELLISTO_QT_RUNTIME). To run on Debian's Qt instead: scripts/build.sh -DPELLISTO_QT_RUNTIME=
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
runtime="${PELLISTO_QT_RUNTIME:-$(pwd)/qt-runtime}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLISTO_QT_RUNTIME="$runtime" "$@"
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
