#!/bin/sh
# Benchmark: Word documents with embedded OLE objects. Two documents are built
# at run time: one of 136 paragraphs, each with an equation object as
# Equation Editor 3 stores it (an OLE compound file holding "\001Ole",
# "\001CompObj", "\003ObjInfo" and "Equation Native", the picture in the
# document), and a small one of a few paragraphs of text. Each is made into a
# book by tavu-cli, which finds 7-Zip itself as users run it. An equation
# holds no file, so no 7-Zip need be started for it: with BASELINE_CLI the
# CPU time of each book is compared with that of an earlier build (targets:
# at most half of it for the equations, at most as much for the small
# document).
#
# Usage: bench/word_ole_book.sh [BUILD_DIR]   (default: build; OBJECTS=136;
# CHECK=1 runs epubcheck afterwards, untimed)
set -eu

OBJECTS="${OBJECTS:-136}"
TARGET_SECONDS="${TARGET_SECONDS:-1}"
TARGET_MB="${TARGET_MB:-200}"
. "$(dirname "$0")/common"

python3 - "$WORK" "$OBJECTS" <<'PY'
import struct, sys, zipfile, zlib

work, objects = sys.argv[1], int(sys.argv[2])
SECTOR = 512

def compound(streams):
    # Version 3, one allocation sector, every stream padded to the mini
    # stream cutoff so that none needs the mini stream.
    names = sorted(streams, key=lambda n: (len(n), n.upper()))
    entries = len(names) + 1
    dir_sectors = (entries * 128 + SECTOR - 1) // SECTOR
    starts, counts, nxt = [], [], 1 + dir_sectors
    for name in names:
        count = (max(len(streams[name]), 4096) + SECTOR - 1) // SECTOR
        starts.append(nxt); counts.append(count); nxt += count
    fat = [0xFFFFFFFF] * (SECTOR // 4)
    fat[0] = 0xFFFFFFFD
    def chain(first, count):
        for i in range(count):
            fat[first + i] = first + i + 1 if i + 1 < count else 0xFFFFFFFE
    chain(1, dir_sectors)
    for start, count in zip(starts, counts):
        chain(start, count)
    def entry(name, kind, right, child, start, size):
        raw = name.encode("utf-16-le")
        return (raw.ljust(64, b"\0") + struct.pack("<HBB", len(raw) + 2, kind, 1)
                + struct.pack("<III", 0xFFFFFFFF, right, child) + b"\0" * 36 + struct.pack("<IQ", start, size))
    directory = entry("Root Entry", 5, 0xFFFFFFFF, 1 if names else 0xFFFFFFFF, 0xFFFFFFFE, 0)
    for i, name in enumerate(names):
        right = i + 2 if i + 1 < len(names) else 0xFFFFFFFF
        directory += entry(name, 2, right, 0xFFFFFFFF, starts[i], max(len(streams[name]), 4096))
    directory = directory.ljust(dir_sectors * SECTOR, b"\0")
    header = (b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\0" * 16
              + struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + b"\0" * 10
              + struct.pack("<IIIIIIIII", 1, 1, 0, 0x1000, 0xFFFFFFFE, 0, 0xFFFFFFFE, 0, 0)
              + struct.pack("<108I", *([0xFFFFFFFF] * 108)))
    body = b"".join(streams[name].ljust(count * SECTOR, b"\0") for name, count in zip(names, counts))
    return header + struct.pack("<128I", *fat) + directory + body

def equation(n):
    comp_obj = (b"\1\0\xfe\xff\3\n\0\0\xff\xff\xff\xff\x02\xce\x02\0\0\0\0\0\xc0\0\0\0\0\0\0F"
                b"\x17\0\0\0Microsoft Equation 3.0\0\x0c\0\0\0DS Equation\0\x0b\0\0\0Equation.3\0")
    native = struct.pack("<HIHIIII", 28, 0x20000, 0x13C1, 200, 0, 0, 0) + bytes(((n * 7 + i) % 251) for i in range(180))
    return compound({"\x01Ole": b"\1\0\0\2" + b"\0" * 16, "\x01CompObj": comp_obj,
                     "\x03ObjInfo": b"\0\0\x03\0\x04\0", "Equation Native": native})

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
REL = R
NS = ('xmlns:w="%s" xmlns:r="%s" xmlns:v="urn:schemas-microsoft-com:vml" '
      'xmlns:o="urn:schemas-microsoft-com:office:office"' % (W, R))
def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
PNG = (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", 96, 40, 8, 0, 0, 0, 0))
       + png_chunk(b"IDAT", zlib.compress(b"".join(b"\0" + b"\xff" * 96 for _ in range(40))))
       + png_chunk(b"IEND", b""))

def package(path, body, parts, rels):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                   '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/>'
                   '<Default Extension="png" ContentType="image/png"/>'
                   '<Default Extension="bin" ContentType="application/vnd.openxmlformats-officedocument.oleObject"/>'
                   '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-'
                   'officedocument.wordprocessingml.document.main+xml"/></Types>')
        z.writestr("_rels/.rels",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                   '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="%s/officeDocument" Target="word/document.xml"/>'
                   '</Relationships>' % REL)
        z.writestr("word/_rels/document.xml.rels",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                   '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   + "".join('<Relationship Id="%s" Type="%s/%s" Target="%s"/>' % r for r in rels)
                   + '</Relationships>')
        z.writestr("word/document.xml",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document %s><w:body>%s'
                   '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr></w:body></w:document>' % (NS, body))
        for name, data in parts:
            z.writestr(name, data)

def paragraph(text, extra=""):
    return '<w:p><w:r><w:t xml:space="preserve">%s</w:t></w:r>%s</w:p>' % (text, extra)

# The equations: each object with its preview picture, as Word writes them.
body, parts, rels = [], [("word/media/image1.png", PNG)], [("rIdPic", REL, "image", "media/image1.png")]
for n in range(1, objects + 1):
    rels.append(("rIdOle%d" % n, REL, "oleObject", "embeddings/oleObject%d.bin" % n))
    parts.append(("word/embeddings/oleObject%d.bin" % n, equation(n)))
    obj = ('<w:r><w:object w:dxaOrig="1440" w:dyaOrig="620">'
           '<v:shape id="_x0000_i%d" type="#_x0000_t75" style="width:72pt;height:31pt" o:ole="">'
           '<v:imagedata r:id="rIdPic" o:title=""/></v:shape>'
           '<o:OLEObject Type="Embed" ProgID="Equation.3" ShapeID="_x0000_i%d" DrawAspect="Content" '
           'ObjectID="_%d" r:id="rIdOle%d"/></w:object></w:r>' % (1024 + n, 1024 + n, 1234500000 + n, n))
    body.append(paragraph("式 %d は次のとおりである。" % n, obj))
package(work + "/equations.docx", "".join(body), parts, rels)

# The small document: a few paragraphs of text.
package(work + "/small.docx",
        "".join(paragraph("吾輩は猫である。名前はまだ無い。第%d段落。" % n) for n in range(1, 9)), [], [])
PY

echo "Input: $OBJECTS equation objects in $(wc -c < "$WORK/equations.docx") bytes; a small document of" \
     "$(wc -c < "$WORK/small.docx") bytes; tavu-cli: $CLI"

echo "-- equations"
bench_make_book --title "Equations" --creator1 "Author" --publisher "Publisher" --language ja "$WORK/equations.docx"
BASELINE_CPU_TARGET="${BASELINE_CPU_TARGET_OLE:-0.5}" bench_baseline --title "Equations" --creator1 "Author" \
    --publisher "Publisher" --language ja "$WORK/equations.docx"

echo "-- small document"
bench_make_book --title "Small" --creator1 "Author" --publisher "Publisher" --language ja "$WORK/small.docx"
BASELINE_CPU_TARGET="${BASELINE_CPU_TARGET_SMALL:-1}" bench_baseline --title "Small" --creator1 "Author" \
    --publisher "Publisher" --language ja "$WORK/small.docx"
