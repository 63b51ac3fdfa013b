#!/bin/sh
# Benchmark: 60 PNG pages of 1200 x 1700 pixels (about 30 MB, pages of text
# lines around a picture of noise, deflated as picture files are) made into a
# pre-paginated book by tavu-cli. Every PNG is proved whole before it goes
# in, so the time is compared with just storing the same files in a ZIP
# archive (target: within 1.5 times), and, with BASELINE_CLI, the CPU time
# with that of an earlier build (target: at most twice).
#
# Usage: bench/png_book.sh [BUILD_DIR]   (default: build; PAGES=60;
# CHECK=1 runs epubcheck afterwards, untimed)
set -eu

PAGES="${PAGES:-60}"
TARGET_SECONDS="${TARGET_SECONDS:-2}"
TARGET_MB="${TARGET_MB:-300}"
. "$(dirname "$0")/common"

mkdir -p "$WORK/pictures"
python3 - "$WORK/pictures" "$PAGES" <<'PY'
import os, random, struct, sys, zlib
folder, pages = sys.argv[1], int(sys.argv[2])
rng = random.Random(60)
w, h = 1200, 1700
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
white = b"\xff" * (w * 3)
for page in range(pages):
    # A picture of noise in the upper part, lines of "text" below: strokes of
    # dark pixels at random places, as a scanned page has.
    noise = os.urandom(360 * 360 * 3)
    raw = bytearray()
    for y in range(h):
        raw += b"\0"
        if 100 <= y < 460:
            k = y - 100
            raw += white[:420 * 3] + noise[k * 1080:(k + 1) * 1080] + white[:420 * 3]
        elif y >= 520 and (y - 520) % 40 < 24:
            row = bytearray(white)
            for _ in range(40):
                x, length = rng.randrange(60, w - 80), rng.randrange(4, 20)
                row[x * 3:(x + length) * 3] = b"\x20" * (3 * length)
            raw += row[:w * 3]
        else:
            raw += white
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
           + b"".join(chunk(b"IDAT", part) for part in
                      (lambda z: [z[i:i + 65536] for i in range(0, len(z), 65536)])(zlib.compress(bytes(raw), 6)))
           + chunk(b"IEND", b""))
    open(os.path.join(folder, "page%03d.png" % page), "wb").write(png)
PY

total="$(cat "$WORK"/pictures/* | wc -c)"
echo "Input: $(ls "$WORK/pictures" | wc -l) PNG pages of 1200 x 1700, $total bytes; tavu-cli: $CLI"
store_s="$(bench_store_seconds "$WORK/pictures")"
echo "Storing the pictures alone: ${store_s} s"

set --
for picture in "$WORK"/pictures/*; do
    set -- "$@" "$picture"
done
bench_make_book --title "PNG book" --creator1 "Author" --publisher "Publisher" --language en \
    --book-layout prepaginated "$@"
store_ratio="$(awk -v t="$seconds" -v s="$store_s" 'BEGIN { printf "%.2f", (s > 0) ? t / s : 0 }')"
BASELINE_CPU_TARGET="${BASELINE_CPU_TARGET:-2}" bench_baseline --title "PNG book" --creator1 "Author" \
    --publisher "Publisher" --language en --book-layout prepaginated "$@"
echo "Ratio to storing: ${store_ratio} x   (target < 1.5 x: $(verdict "$store_ratio" 1.5))"
