#!/bin/sh
# Benchmark: photos as cameras make them, each made into a book of its own by
# tavu-cli: a baseline JPEG of 100 megapixels (12000 x 8400, about 47 MB) in
# a Markdown chapter, the same as a picture row of a fixed-layout book, and
# progressive JPEGs of 100 and 60 megapixels as picture rows. The baseline
# photo is checked decoded at an eighth of its size; the progressive one of
# 60 megapixels holds all its coefficients (about 180 MB) while it is
# checked; the one of 100 megapixels would hold 300 MB, more than the check
# may, and is checked by its segments without its pixels. Last, one
# fixed-layout book holds them all, the baseline photo as its cover, with a
# blank page of the cover's size. What counts is peak memory (target: under
# 300 MB for each book), and, with BASELINE_CLI, the same books made by an
# earlier build beside it (one that refuses pictures of more than 64
# megapixels fails on them, and says so). The photos are made, untimed, by
# bench/make_jpeg.py.
#
# Usage: bench/big_photo_book.sh [BUILD_DIR]   (default: build; CHECK=1 runs
# epubcheck afterwards, untimed)
set -eu

TARGET_SECONDS="${TARGET_SECONDS:-10}"
TARGET_MB="${TARGET_MB:-300}"
. "$(dirname "$0")/common"

mkdir -p "$WORK/photos"
python3 "$ROOT/bench/make_jpeg.py" "$WORK/photos/baseline.jpg" 12000 8400 baseline 1
python3 "$ROOT/bench/make_jpeg.py" "$WORK/photos/progressive100.jpg" 12000 8400 progressive 2
python3 "$ROOT/bench/make_jpeg.py" "$WORK/photos/progressive60.jpg" 9000 6600 progressive 3
printf '# Photo\n\n![photo](baseline.jpg)\n' > "$WORK/photos/chapter.md"
echo "Input: JPEG photos of 12000 x 8400 (baseline, $(wc -c < "$WORK/photos/baseline.jpg") bytes; progressive, $(wc -c < "$WORK/photos/progressive100.jpg") bytes) and 9000 x 6600 (progressive, $(wc -c < "$WORK/photos/progressive60.jpg") bytes); tavu-cli: $CLI"

info="--title Photos --creator1 Author --publisher Publisher --language en"

echo
echo "-- 100-megapixel baseline photo in a Markdown chapter"
# shellcheck disable=SC2086
bench_make_book $info "$WORK/photos/chapter.md"
# shellcheck disable=SC2086
bench_baseline $info "$WORK/photos/chapter.md"

echo
echo "-- 100-megapixel baseline photo as a picture row of a fixed-layout book"
# shellcheck disable=SC2086
bench_make_book $info --book-layout prepaginated "$WORK/photos/baseline.jpg"
# shellcheck disable=SC2086
bench_baseline $info --book-layout prepaginated "$WORK/photos/baseline.jpg"

echo
echo "-- 100-megapixel progressive photo, checked without its pixels"
# shellcheck disable=SC2086
bench_make_book $info --book-layout prepaginated "$WORK/photos/progressive100.jpg"
grep -F "Image file carried without decoding it" "$WORK/cli.log" || true

echo
echo "-- 60-megapixel progressive photo, its coefficients held whole"
# shellcheck disable=SC2086
bench_make_book $info --book-layout prepaginated "$WORK/photos/progressive60.jpg"

echo
echo "-- All three in one fixed-layout book, the baseline photo its cover, with a blank page"
# shellcheck disable=SC2086
bench_make_book $info --book-layout prepaginated --cover "$WORK/photos/baseline.jpg" BLANK \
    "$WORK/photos/progressive60.jpg" "$WORK/photos/progressive100.jpg"
