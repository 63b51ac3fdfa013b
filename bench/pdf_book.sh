#!/bin/sh
# Benchmark: a generated 100-page PDF made into a pre-paginated book by tavu-cli.
# Prints wall time and peak memory beside the targets (under 5 s and 500 MB on
# the project's machine). The book is not checked by epubcheck during the timed
# run; set CHECK=1 to check it afterwards, untimed.
#
# Usage: bench/pdf_book.sh [BUILD_DIR]   (default: build)
set -eu

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${1:-$ROOT/build}"
CLI="$BUILD_DIR/bin/tavu-cli"
PAGES="${PAGES:-100}"
TARGET_SECONDS=5
TARGET_MB=500

if [ ! -x "$CLI" ]; then
    echo "tavu-cli not found at $CLI: build first (cmake --build $BUILD_DIR)" >&2
    exit 2
fi

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT INT TERM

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

export QT_QPA_PLATFORM=offscreen
export XDG_CONFIG_HOME="$WORK/config"
status=0
/usr/bin/time -v -o "$WORK/time.txt" "$CLI" \
    --title "Benchmark" --creator1 "Author" --publisher "Publisher" --language en \
    --book-layout prepaginated \
    --output "$WORK/book.epub" "$WORK/book.pdf" > "$WORK/cli.log" 2>&1 || status=$?

if [ "$status" -ne 0 ] || [ ! -f "$WORK/book.epub" ]; then
    echo "tavu-cli failed (exit $status); its last lines:" >&2
    tail -n 20 "$WORK/cli.log" >&2
    exit 1
fi

wall="$(sed -n "s/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p" "$WORK/time.txt")"
seconds="$(echo "$wall" | awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.2f", s }')"
peak_kb="$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$WORK/time.txt")"
peak_mb="$(awk -v kb="$peak_kb" 'BEGIN { printf "%.0f", kb / 1024 }')"
pages_made="$(python3 -c 'import sys, zipfile; print(sum(n.startswith("item/xhtml/p-") for n in zipfile.ZipFile(sys.argv[1]).namelist()))' "$WORK/book.epub")"

verdict() { awk -v v="$1" -v t="$2" 'BEGIN { print (v < t) ? "within target" : "OVER TARGET" }'; }
echo "Book: $(wc -c < "$WORK/book.epub") bytes, $pages_made pages"
echo "Wall time:   ${seconds} s   (target < ${TARGET_SECONDS} s: $(verdict "$seconds" "$TARGET_SECONDS"))"
echo "Peak memory: ${peak_mb} MB   (target < ${TARGET_MB} MB: $(verdict "$peak_mb" "$TARGET_MB"))"
# Wall time suffers when other work shares the machine; CPU time shows the program's own cost.
user_s="$(sed -n 's/.*User time (seconds): //p' "$WORK/time.txt")"
sys_s="$(sed -n 's/.*System time (seconds): //p' "$WORK/time.txt")"
echo "CPU time:    ${user_s} s user + ${sys_s} s system; load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

if [ "${CHECK:-0}" = "1" ]; then
    jar="$(dpkg -L epubcheck 2>/dev/null | grep 'epubcheck\.jar$' | head -n 1)"
    java -jar "${jar:-/usr/share/java/epubcheck.jar}" "$WORK/book.epub" | tail -n 2
fi
