#!/bin/sh
# Benchmark: a picture book of 200 pictures (100 JPEG, 100 PNG, about 1 MB
# each, which deflate barely shrinks) made into a pre-paginated book by
# tavu-cli. Prints wall time, cores used and peak memory, and the ratio of
# the time to the time of just storing the same files in a ZIP archive
# (target: within 1.5 times). The JPEG files are made, untimed, by tavu-cli
# itself from a generated PDF of noise; the PNG files by Python.
#
# Usage: bench/picture_book.sh [BUILD_DIR]   (default: build; CHECK=1 runs
# epubcheck afterwards, untimed)
set -eu

TARGET_SECONDS="${TARGET_SECONDS:-3}"
TARGET_MB="${TARGET_MB:-300}"
. "$(dirname "$0")/common"

mkdir -p "$WORK/pictures" "$WORK/seed"
python3 - "$WORK/seed/noise.pdf" "$WORK/pictures" <<'PY'
import os, random, struct, sys, zlib
pdf_path, pictures = sys.argv[1], sys.argv[2]
rng = random.Random(20)

# 20 pages, each a 300 x 420 picture of noise, drawn over the whole page.
objs = {1: "<< /Type /Catalog /Pages 2 0 R >>"}
streams = {}
kids = []
w, h = 300, 420
for i in range(20):
    page, content, image = 10 + 3 * i, 11 + 3 * i, 12 + 3 * i
    kids.append("%d 0 R" % page)
    draw = b"q 595 0 0 842 0 0 cm /Im Do Q"
    objs[page] = ("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] "
                  "/Resources << /XObject << /Im %d 0 R >> >> /Contents %d 0 R >>" % (image, content))
    streams[content] = (b"", draw)
    pixels = bytes(rng.getrandbits(8) for _ in range(w * h * 3))
    streams[image] = (("/Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace /DeviceRGB "
                       "/BitsPerComponent 8 " % (w, h)).encode(), pixels)
objs[2] = "<< /Type /Pages /Kids [%s] /Count %d >>" % (" ".join(kids), len(kids))
out = bytearray(b"%PDF-1.4\n")
offsets = {}
for n in sorted(set(objs) | set(streams)):
    offsets[n] = len(out)
    if n in streams:
        head, data = streams[n]
        out += b"%d 0 obj\n<< %s/Length %d >>\nstream\n" % (n, head, len(data)) + data + b"\nendstream\nendobj\n"
    else:
        out += ("%d 0 obj\n%s\nendobj\n" % (n, objs[n])).encode("latin-1")
size = max(offsets) + 1
xref = len(out)
out += ("xref\n0 %d\n" % size).encode()
for n in range(size):
    out += (b"%010d 00000 n \n" % offsets[n]) if n in offsets else b"0000000000 65535 f \n"
out += ("trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (size, xref)).encode()
open(pdf_path, "wb").write(out)

# 100 PNG pictures of noise, 600 x 560.
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
pw, ph = 600, 560
for i in range(100):
    raw = bytearray()
    row_bytes = pw * 3
    noise = rng.randbytes(row_bytes * ph) if hasattr(rng, "randbytes") else os.urandom(row_bytes * ph)
    for y in range(ph):
        raw += b"\0" + noise[y * row_bytes:(y + 1) * row_bytes]
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", pw, ph, 8, 2, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(bytes(raw), 1)) + chunk(b"IEND", b""))
    open(os.path.join(pictures, "p%03d.png" % (2 * i + 1)), "wb").write(png)
PY

# The PDF's pages as JPEG files, each used five times under its own name.
"$CLI" --output "$WORK/seed/seed.epub" --title Seed --creator1 Seed --publisher Seed --language en \
    --book-layout prepaginated "$WORK/seed/noise.pdf" > "$WORK/seed/cli.log" 2>&1
python3 - "$WORK/seed/seed.epub" "$WORK/pictures" <<'PY'
import os, sys, zipfile
book, pictures = sys.argv[1], sys.argv[2]
jpegs = sorted(n for n in zipfile.ZipFile(book).namelist() if n.endswith(".jpg"))
data = [zipfile.ZipFile(book).read(n) for n in jpegs]
for i in range(100):
    open(os.path.join(pictures, "p%03d.jpg" % (2 * i)), "wb").write(data[i % len(data)])
PY

total="$(cat "$WORK"/pictures/* | wc -c)"
echo "Input: $(ls "$WORK/pictures" | wc -l) pictures, $total bytes; tavu-cli: $CLI"

# The floor: the same files just stored in a ZIP archive, best of three.
store_s=""
for attempt in 1 2 3; do
    rm -f "$WORK/stored.zip"
    /usr/bin/time -f "%e" -o "$WORK/store_time.txt" python3 -c '
import os, sys, zipfile
folder, target = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(target, "w", zipfile.ZIP_STORED) as z:
    for name in sorted(os.listdir(folder)):
        z.write(os.path.join(folder, name), name)
' "$WORK/pictures" "$WORK/stored.zip"
    t="$(cat "$WORK/store_time.txt")"
    store_s="$(awk -v a="$store_s" -v b="$t" 'BEGIN { print (a == "" || b < a) ? b : a }')"
done
echo "Storing the pictures alone: ${store_s} s, $(wc -c < "$WORK/stored.zip") bytes"

# The pictures in name order: JPEG and PNG alternate.
set --
for picture in "$WORK"/pictures/*; do
    set -- "$@" "$picture"
done
bench_make_book --title "Picture book" --creator1 "Author" --publisher "Publisher" --language en \
    --book-layout prepaginated "$@"
bench_baseline --title "Picture book" --creator1 "Author" --publisher "Publisher" --language en \
    --book-layout prepaginated "$@"
echo "Ratio to storing: $(awk -v t="$seconds" -v s="$store_s" 'BEGIN { printf "%.2f", (s > 0) ? t / s : 0 }') x   (target < 1.5 x: $(verdict "$(awk -v t="$seconds" -v s="$store_s" 'BEGIN { printf "%.2f", (s > 0) ? t / s : 0 }')" 1.5))"
# Before pictures were stored, every entry was deflated: the book must stay
# no larger than that (deflate shrinks these JPEG files by about 0.4 %).
echo "Book size: $(awk -v b="$book_bytes" -v s="$total" 'BEGIN { printf "%.1f", 100 * b / s }') % of the pictures' bytes"
python3 - "$WORK/book.epub" "$WORK/pictures" <<'PY'
import os, sys, zipfile, zlib
book, pictures = sys.argv[1], sys.argv[2]
def deflated(path):
    c = zlib.compressobj(6, zlib.DEFLATED, -15)
    data = open(path, "rb").read()
    return len(c.compress(data) + c.flush())
before = sum(deflated(os.path.join(pictures, n)) for n in os.listdir(pictures))
now = sum(i.compress_size for i in zipfile.ZipFile(book).infolist() if i.filename.startswith("item/image/"))
print("Pictures in the book: %d bytes; all deflated, as before: %d bytes (%s)"
      % (now, before, "no larger" if now <= before else "LARGER"))
PY
