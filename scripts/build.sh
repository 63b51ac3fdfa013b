#!/bin/sh
# Sets everything up and builds Tavu into BUILD_DIR (default build/). The
# sample and the test commands both build through here, with one
# configuration, so whichever runs second reuses the first's build.
set -e
cd "$(dirname "$0")/.."
sh scripts/setup.sh
BUILD_DIR="${BUILD_DIR:-build}"
# Optimised like a release, without debug information, which would cost a
# third of the build time.
# TAVU_WERROR=ON (CI sets it) makes a compiler warning fail the build.
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
    -DTAVU_WERROR="${TAVU_WERROR:-OFF}" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"
