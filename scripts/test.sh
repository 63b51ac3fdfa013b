#!/bin/sh
# Sets everything up, builds Tavu and runs every test.
set -e
cd "$(dirname "$0")/.."
sh scripts/build.sh
BUILD_DIR="${BUILD_DIR:-build}"
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
