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
# blank page of the cover's size. Then PNG photos, which are checked as they
# are read, never held whole: one of 200 megapixels (about 400 MB), the same
# file with a header that claims 20000 x 15000 pixels (refused by its
# header; no book), twelve rows of a 24-megapixel photo (about 48 MB, each
# row its own name), four rows of a 68-megapixel one, and a book of the
# 68-megapixel photo as its cover and fifteen 24-megapixel rows. What counts
# is peak memory (target: under 300 MB for each book), and, with
# BASELINE_CLI, the same books made by an earlier build beside it, its peak
# memory too (one that refuses pictures of more than 64 megapixels fails on
# them, and says so). The photos are made, untimed, by bench/make_jpeg.py and
# bench/make_png.py.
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

# The book made by this build and, with BASELINE_CLI, by the baseline beside it.
book_and_baseline() {
    bench_make_book "$@"
    bench_baseline "$@"
}

echo
echo "-- 100-megapixel baseline photo in a Markdown chapter"
# shellcheck disable=SC2086
book_and_baseline $info "$WORK/photos/chapter.md"

echo
echo "-- 100-megapixel baseline photo as a picture row of a fixed-layout book"
# shellcheck disable=SC2086
book_and_baseline $info --book-layout prepaginated "$WORK/photos/baseline.jpg"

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

python3 "$ROOT/bench/make_png.py" "$WORK/photos/png200.png" 16384 12288 4
python3 "$ROOT/bench/make_png.py" "$WORK/photos/claims.png" 16384 12288 4 20000 15000
python3 "$ROOT/bench/make_png.py" "$WORK/photos/png24.png" 6000 4000 5
python3 "$ROOT/bench/make_png.py" "$WORK/photos/png68.png" 10100 6733 6
# Rows of their own: each name is checked and carried as a file of its own.
rows24=""
for i in $(seq 1 15); do
    ln "$WORK/photos/png24.png" "$WORK/photos/png24_$i.png"
    rows24="$rows24 $WORK/photos/png24_$i.png"
done
rows68=""
for i in 1 2 3 4; do
    ln "$WORK/photos/png68.png" "$WORK/photos/png68_$i.png"
    rows68="$rows68 $WORK/photos/png68_$i.png"
done
twelve24="$(echo $rows24 | cut -d' ' -f1-12)"
echo
echo "Input: PNG photos of 16384 x 12288 ($(wc -c < "$WORK/photos/png200.png") bytes), 6000 x 4000 ($(wc -c < "$WORK/photos/png24.png") bytes) and 10100 x 6733 ($(wc -c < "$WORK/photos/png68.png") bytes)"

echo
echo "-- 200-megapixel PNG photo as a picture row"
# shellcheck disable=SC2086
book_and_baseline $info --book-layout prepaginated "$WORK/photos/png200.png"

echo
echo "-- The same PNG with a header claiming 20000 x 15000 pixels: refused, no book"
# Refused by both builds; what counts is what each held before it said so.
for program in "$CLI" ${BASELINE_CLI:-}; do
    status=0
    # shellcheck disable=SC2086
    /usr/bin/time -f "%M" -o "$WORK/refused_time.txt" "$program" --output "$WORK/refused.epub" $info \
        "$WORK/photos/claims.png" > "$WORK/refused.log" 2>&1 || status=$?
    if [ "$status" -ne 1 ] || ! grep -q "Image file too large for a book" "$WORK/refused.log"; then
        echo "$program did not refuse it as too large (exit $status)" >&2
        exit 1
    fi
    # The last line: time puts the exit status on a line of its own before it.
    refused_mb="$(tail -n 1 "$WORK/refused_time.txt" | awk '{ printf "%.0f", $1 / 1024 }')"
    if [ "$program" = "$CLI" ]; then
        echo "Peak memory: ${refused_mb} MB   (target < ${TARGET_MB} MB: $(verdict "$refused_mb" "$TARGET_MB"))"
    else
        echo "Baseline peak memory: ${refused_mb} MB"
    fi
done

echo
echo "-- Twelve rows of a 24-megapixel PNG photo"
# shellcheck disable=SC2086
book_and_baseline $info --book-layout prepaginated $twelve24

echo
echo "-- Four rows of a 68-megapixel PNG photo"
# shellcheck disable=SC2086
book_and_baseline $info --book-layout prepaginated $rows68

echo
echo "-- A 68-megapixel PNG cover and fifteen 24-megapixel PNG rows"
# shellcheck disable=SC2086
book_and_baseline $info --book-layout prepaginated --cover "$WORK/photos/png68.png" $rows24
