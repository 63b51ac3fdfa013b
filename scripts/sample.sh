#!/bin/sh
# Sets everything up, builds Tavu and shows what tavu-cli takes.
set -e
cd "$(dirname "$0")/.."
sh scripts/setup.sh
BUILD_DIR="${BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" >/dev/null
"$BUILD_DIR/bin/tavu-cli" --help
