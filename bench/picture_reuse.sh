#!/bin/sh
# Benchmark: a Word document (about 2 MB) whose body shows one 8 x 8 PNG
# 20,000 times, inline, made into a book by tavu-cli. The picture goes into
# the book once and every use refers to it, so the book holds one picture
# entry and its size follows the distinct pictures, not the uses. Prints the
# time, the picture entries and the book's size; with BASELINE_CLI, the same
# for that build (made once: an older build takes minutes).
#
# Usage: bench/picture_reuse.sh [BUILD_DIR]   (default: build; USES=20000;
# CHECK=1 runs epubcheck afterwards, untimed)
set -eu

USES="${USES:-20000}"
TARGET_SECONDS="${TARGET_SECONDS:-10}"
TARGET_MB="${TARGET_MB:-500}"
. "$(dirname "$0")/common"

python3 - "$WORK/reuse.docx" "$USES" <<'PY'
import struct, sys, zipfile, zlib
path, uses = sys.argv[1], int(sys.argv[2])

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
raw = b"".join(b"\0" + b"".join(bytes((x * 32, y * 32, 128)) for x in range(8)) for y in range(8))
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 8, 8, 8, 2, 0, 0, 0))
       + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
WP = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"
A = "http://schemas.openxmlformats.org/drawingml/2006/main"
PIC = "http://schemas.openxmlformats.org/drawingml/2006/picture"
picture = ('<w:r><w:drawing><wp:inline><wp:extent cx="76200" cy="76200"/><wp:docPr id="%d" name="Picture %d"/>'
           '<a:graphic><a:graphicData uri="' + PIC + '"><pic:pic><pic:nvPicPr><pic:cNvPr id="0" name="dot.png"/>'
           '<pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed="rId9"/><a:stretch><a:fillRect/></a:stretch>'
           '</pic:blipFill><pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="76200" cy="76200"/></a:xfrm>'
           '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>'
           '</wp:inline></w:drawing></w:r>')
body = []
for i in range(uses):
    if i % 50 == 0:
        body.append('<w:p><w:r><w:t>Dots %d</w:t></w:r>' % (i // 50))
    body.append(picture % (i + 1, i + 1))
    if i % 50 == 49 or i == uses - 1:
        body.append('</w:p>')
document = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<w:document xmlns:w="%s" xmlns:r="%s" xmlns:wp="%s" xmlns:a="%s" xmlns:pic="%s"><w:body>%s'
            '<w:sectPr/></w:body></w:document>' % (W, R, WP, A, PIC, "".join(body)))
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("[Content_Types].xml",
               '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
               '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
               '<Default Extension="xml" ContentType="application/xml"/><Default Extension="png" ContentType="image/png"/>'
               '<Override PartName="/word/document.xml" '
               'ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>')
    z.writestr("_rels/.rels",
               '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
               '<Relationship Id="rId1" Type="' + R + '/officeDocument" Target="word/document.xml"/></Relationships>')
    z.writestr("word/_rels/document.xml.rels",
               '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
               '<Relationship Id="rId9" Type="' + R + '/image" Target="media/image1.png"/></Relationships>')
    z.writestr("word/document.xml", document)
    z.writestr("word/media/image1.png", png)
PY
echo "Input: $(wc -c < "$WORK/reuse.docx") bytes, one 8 x 8 PNG used $USES times; tavu-cli: $CLI"

entries() {
    python3 -c 'import sys, zipfile; print(sum(1 for n in zipfile.ZipFile(sys.argv[1]).namelist() if n.startswith("item/image/") and not n.endswith("/")))' "$1"
}

set -- --title "Picture reuse" --creator1 "Author" --publisher "Publisher" --language en "$WORK/reuse.docx"
bench_make_book "$@"
echo "Picture entries: $(entries "$WORK/book.epub") (target at most 1)"

# The baseline once: an older build copies the picture for every use, which
# takes minutes.
if [ -n "${BASELINE_CLI:-}" ]; then
    rm -f "$WORK/baseline.epub"
    if /usr/bin/time -f "%e %U %S" -o "$WORK/baseline_time.txt" "$BASELINE_CLI" --output "$WORK/baseline.epub" "$@" \
            > "$WORK/baseline.log" 2>&1 && [ -f "$WORK/baseline.epub" ]; then
        b_wall="$(cut -d' ' -f1 "$WORK/baseline_time.txt")"
        b_cpu="$(awk '{ printf "%.2f", $2 + $3 }' "$WORK/baseline_time.txt")"
        echo "Baseline $BASELINE_CLI: ${b_wall} s wall, ${b_cpu} s CPU (one run); book $(wc -c < "$WORK/baseline.epub") bytes, $(entries "$WORK/baseline.epub") picture entries"
        echo "Ratio to baseline: $(awk -v b="$b_wall" -v t="$seconds" 'BEGIN { printf "%.1f", (t > 0) ? b / t : 0 }') x faster"
    else
        echo "$BASELINE_CLI failed; its last lines:"
        tail -n 5 "$WORK/baseline.log"
    fi
fi
