#!/bin/sh
# Benchmark: a generated 100-page PDF made into a pre-paginated book by tavu-cli.
# Prints wall time, cores used and peak memory beside the targets (under 2 s
# and 500 MB on the project's machine). The speed target proper is a ratio:
# at least twice as fast as page-by-page encoding (the build before the
# pool), which BASELINE_CLI=<that build's tavu-cli> measures side by side.
# The book is not checked by epubcheck during the timed run; set CHECK=1 to
# check it afterwards, untimed.
#
# Usage: bench/pdf_book.sh [BUILD_DIR]   (default: build)
set -eu

PAGES="${PAGES:-100}"
TARGET_SECONDS="${TARGET_SECONDS:-2}"
TARGET_MB="${TARGET_MB:-500}"
. "$(dirname "$0")/common"

# A plain PDF written by hand: A4 pages, each with a frame, stripes and a line of text.
python3 - "$WORK/book.pdf" "$PAGES" <<'PY'
import sys
path, pages = sys.argv[1], int(sys.argv[2])
objs = {1: "<< /Type /Catalog /Pages 2 0 R >>",
        3: "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}
kids = []
for i in range(pages):
    page, content = 10 + 2 * i, 11 + 2 * i
    kids.append("%d 0 R" % page)
    ops = ["0.2 0.2 0.6 RG 4 w 30 30 535 782 re S"]
    for k in range(12):
        shade = ((i * 7 + k * 13) % 10) / 10.0
        ops.append("%.1f %.1f %.1f rg 60 %d 475 40 re f" % (shade, 1 - shade, 0.5, 120 + k * 55))
    ops.append("BT /F1 36 Tf 0 0 0 rg 80 760 Td (Page %d of %d) Tj ET" % (i + 1, pages))
    stream = "\n".join(ops)
    objs[page] = ("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] "
                  "/Resources << /Font << /F1 3 0 R >> >> /Contents %d 0 R >>" % content)
    objs[content] = "<< /Length %d >>\nstream\n%s\nendstream" % (len(stream), stream)
objs[2] = "<< /Type /Pages /Kids [%s] /Count %d >>" % (" ".join(kids), pages)
out = bytearray(b"%PDF-1.4\n")
offsets = {}
for n in sorted(objs):
    offsets[n] = len(out)
    out += ("%d 0 obj\n%s\nendobj\n" % (n, objs[n])).encode("latin-1")
size = max(objs) + 1
xref = len(out)
out += ("xref\n0 %d\n" % size).encode()
for n in range(size):
    out += (b"%010d 00000 n \n" % offsets[n]) if n in offsets else b"0000000000 65535 f \n"
out += ("trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (size, xref)).encode()
open(path, "wb").write(out)
PY

echo "Input: $PAGES-page PDF, $(wc -c < "$WORK/book.pdf") bytes; tavu-cli: $CLI"
bench_make_book --title "Benchmark" --creator1 "Author" --publisher "Publisher" --language en \
    --book-layout prepaginated "$WORK/book.pdf"
BASELINE_TARGET="${BASELINE_TARGET:-2}" bench_baseline --title "Benchmark" --creator1 "Author" --publisher "Publisher" \
    --language en --book-layout prepaginated "$WORK/book.pdf"
