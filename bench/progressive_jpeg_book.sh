#!/bin/sh
# Benchmark: four progressive JPEG photos of 8000 x 6000 pixels (the largest
# kind a book may carry: a progressive picture keeps all its coefficients
# while it is decoded, 144 MB each) made into a pre-paginated book by
# tavu-cli. What counts is peak memory (target: under 300 MB, whatever the
# mix of pictures), and, with BASELINE_CLI, the same book made by an earlier
# build beside it. The pictures are made, untimed, by ImageMagick's convert
# (Debian package "imagemagick"); without it the benchmark says so and stops.
#
# Usage: bench/progressive_jpeg_book.sh [BUILD_DIR]   (default: build; CHECK=1
# runs epubcheck afterwards, untimed)
set -eu

TARGET_SECONDS="${TARGET_SECONDS:-10}"
TARGET_MB="${TARGET_MB:-300}"
. "$(dirname "$0")/common"

if ! command -v convert > /dev/null 2>&1; then
    echo "convert not installed (apt-get install imagemagick): no progressive pictures to make"
    exit 0
fi
mkdir -p "$WORK/pictures"
for i in 1 2 3 4; do
    convert -size 8000x6000 "gradient:#3050${i}0-#f0c0${i}0" -interlace Plane -sampling-factor 2x2 -quality 85 \
        "$WORK/pictures/photo$i.jpg"
done
echo "Input: 4 progressive JPEG pictures of 8000 x 6000, $(cat "$WORK"/pictures/* | wc -c) bytes; tavu-cli: $CLI"

set --
for picture in "$WORK"/pictures/*; do
    set -- "$@" "$picture"
done
bench_make_book --title "Photos" --creator1 "Author" --publisher "Publisher" --language en \
    --book-layout prepaginated "$@"
if [ -n "${BASELINE_CLI:-}" ]; then
    /usr/bin/time -f "%M" -o "$WORK/baseline_memory.txt" "$BASELINE_CLI" --output "$WORK/baseline.epub" \
        --title "Photos" --creator1 "Author" --publisher "Publisher" --language en --book-layout prepaginated \
        "$@" > /dev/null 2>&1 || true
    echo "Baseline $BASELINE_CLI: peak memory $(awk '{ printf "%.0f", $1 / 1024 }' "$WORK/baseline_memory.txt") MB"
fi
