#!/bin/sh
# Starts the graphical program under Xvfb, walks every page, dialog and window
# with a small sample book, in English and in Japanese, and saves a picture
# of each into a folder (default build/screenshots/en and .../ja).
# Usage: scripts/screenshots.sh [OUTPUT_FOLDER]
# Needs a build (cmake --build build); SKIP_BUILD=1 uses it as it is.
set -e
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
BUILD_DIR="${BUILD_DIR:-build}"
OUT="${1:-$ROOT/$BUILD_DIR/screenshots}"
if [ -z "$SKIP_BUILD" ]; then
    cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$BUILD_DIR" -j"$(nproc)" --target Tavu tavu-screenshots >/dev/null
fi
TOUR="$ROOT/$BUILD_DIR/bin/tavu-screenshots"

for LANGUAGE_CODE in en ja; do
    case "$LANGUAGE_CODE" in
        en) LOCALE=en_US.UTF-8 ;;
        ja) LOCALE=ja_JP.UTF-8 ;;
    esac
    # A settings store of its own, thrown away afterwards.
    HOME_DIR="$(mktemp -d)"
    mkdir -p "$HOME_DIR/runtime"
    chmod 700 "$HOME_DIR/runtime"
    rm -rf "$OUT/$LANGUAGE_CODE"
    mkdir -p "$OUT/$LANGUAGE_CODE"
    env -u LC_ALL -u LC_MESSAGES LANG="$LOCALE" LANGUAGE="$LANGUAGE_CODE" \
        XDG_CONFIG_HOME="$HOME_DIR/config" XDG_DATA_HOME="$HOME_DIR/data" \
        XDG_CACHE_HOME="$HOME_DIR/cache" XDG_RUNTIME_DIR="$HOME_DIR/runtime" \
        xvfb-run -a -s "-screen 0 1280x1024x24" "$TOUR" "$OUT/$LANGUAGE_CODE"
    rm -rf "$HOME_DIR"
done
echo "Screenshots in $OUT"
