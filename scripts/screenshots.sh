#!/bin/sh
# Starts the graphical program under Xvfb, walks every page, dialog and window
# with a small sample book, in English and in Japanese, in the default and the
# Material style, and saves a picture of each into a folder (default
# build/screenshots/en, .../ja, .../en-material and .../ja-material). The
# screen is 800 x 600 (SCREEN=WxH for another) with openbox framing the
# windows, so that the "screen" pictures show each window with its title bar
# on the screen.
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
SCREEN="${SCREEN:-800x600}"
if ! command -v openbox >/dev/null; then
    echo "openbox is not installed (scripts/setup.sh installs it): the windows have no title bars" >&2
fi

for PASS in en ja en-material ja-material; do
    case "$PASS" in
        en*) LOCALE=en_US.UTF-8; LANGUAGE_CODE=en ;;
        ja*) LOCALE=ja_JP.UTF-8; LANGUAGE_CODE=ja ;;
    esac
    # A settings store of its own, thrown away afterwards.
    HOME_DIR="$(mktemp -d)"
    mkdir -p "$HOME_DIR/runtime" "$HOME_DIR/config/kuvan"
    chmod 700 "$HOME_DIR/runtime"
    case "$PASS" in
        *-material) printf '[General]\nstyle=material_light\n' > "$HOME_DIR/config/kuvan/Tavu.conf" ;;
    esac
    rm -rf "$OUT/$PASS"
    mkdir -p "$OUT/$PASS"
    env -u LC_ALL -u LC_MESSAGES LANG="$LOCALE" LANGUAGE="$LANGUAGE_CODE" \
        XDG_CONFIG_HOME="$HOME_DIR/config" XDG_DATA_HOME="$HOME_DIR/data" \
        XDG_CACHE_HOME="$HOME_DIR/cache" XDG_RUNTIME_DIR="$HOME_DIR/runtime" \
        xvfb-run -a -s "-screen 0 ${SCREEN}x24" sh -c '
            if command -v openbox >/dev/null; then openbox >/dev/null 2>&1 & WM=$!; sleep 1; fi
            "$0" "$1"; STATUS=$?
            [ -n "$WM" ] && kill "$WM"
            exit $STATUS' "$TOUR" "$OUT/$PASS"
    rm -rf "$HOME_DIR"
done
echo "Screenshots in $OUT"
