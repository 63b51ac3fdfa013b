#!/usr/bin/env python3
"""Writes the sample book's pictures, its short PDF and its Word chapter into
a folder, so the repository keeps no binary files: cover.png,
illustration.png, leaflet.pdf, chapter3.docx."""
import os
import struct
import sys
import zipfile
import zlib


def png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        f.write(chunk(b"IEND", b""))


def cover(x, y):
    # A night-blue sky fading to grey, with falling rain streaks.
    t = y / 1600
    base = (int(30 + 90 * t), int(40 + 90 * t), int(90 + 60 * t))
    if (x * 3 + y) % 97 < 2:
        return bytes((200, 210, 230))
    return bytes(base)


def illustration(x, y):
    # A platform roof and rails under a pale sky.
    if y > 420:
        return bytes((90, 90, 95)) if (x // 40) % 2 else bytes((110, 110, 115))
    if 150 < y < 180:
        return bytes((160, 60, 50))
    return bytes((200, 215, 230))


def pdf(path, pages):
    objects = []
    kids = " ".join("%d 0 R" % (3 + i * 2) for i in range(len(pages)))
    objects.append("<< /Type /Catalog /Pages 2 0 R >>")
    objects.append("<< /Type /Pages /Kids [%s] /Count %d >>" % (kids, len(pages)))
    font = 3 + len(pages) * 2
    for i, text in enumerate(pages):
        stream = "BT /F1 36 Tf 72 700 Td (%s) Tj ET" % text
        objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] "
                       "/Resources << /Font << /F1 %d 0 R >> >> /Contents %d 0 R >>" % (font, 4 + i * 2))
        objects.append("<< /Length %d >>\nstream\n%s\nendstream" % (len(stream), stream))
    objects.append("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for n, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += ("%d 0 obj\n%s\nendobj\n" % (n, body)).encode("ascii")
    xref = len(out)
    out += ("xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)).encode("ascii")
    for off in offsets:
        out += ("%010d 00000 n \n" % off).encode("ascii")
    out += ("trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n"
            % (len(objects) + 1, xref)).encode("ascii")
    with open(path, "wb") as f:
        f.write(out)


W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
REL = R + "/"
WML = "application/vnd.openxmlformats-officedocument.wordprocessingml."

CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Default Extension="png" ContentType="image/png"/>
<Override PartName="/word/document.xml" ContentType="%(wml)sdocument.main+xml"/>
<Override PartName="/word/styles.xml" ContentType="%(wml)sstyles+xml"/>
<Override PartName="/word/footnotes.xml" ContentType="%(wml)sfootnotes+xml"/>
</Types>""" % {"wml": WML}

PACKAGE_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="%(rel)sofficeDocument" Target="word/document.xml"/>
</Relationships>""" % {"rel": REL}

DOCUMENT_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="%(rel)sstyles" Target="styles.xml"/>
<Relationship Id="rId2" Type="%(rel)sfootnotes" Target="footnotes.xml"/>
<Relationship Id="rId3" Type="%(rel)simage" Target="media/image1.png"/>
</Relationships>""" % {"rel": REL}

STYLES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:styles xmlns:w="%(w)s">
<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="21"/></w:rPr></w:rPrDefault></w:docDefaults>
<w:style w:type="paragraph" w:default="1" w:styleId="a"><w:name w:val="Normal"/></w:style>
<w:style w:type="paragraph" w:styleId="1"><w:name w:val="heading 1"/><w:basedOn w:val="a"/>
<w:pPr><w:outlineLvl w:val="0"/></w:pPr><w:rPr><w:b/><w:sz w:val="32"/></w:rPr></w:style>
</w:styles>""" % {"w": W}


def run(text):
    return '<w:r><w:t xml:space="preserve">%s</w:t></w:r>' % text


def ruby(base, reading):
    return ('<w:r><w:ruby><w:rubyPr><w:rubyAlign w:val="distributeSpace"/></w:rubyPr>'
            '<w:rt><w:r><w:t>%s</w:t></w:r></w:rt><w:rubyBase><w:r><w:t>%s</w:t></w:r></w:rubyBase>'
            '</w:ruby></w:r>' % (reading, base))


def paragraph(*runs, style=None):
    ppr = '<w:pPr><w:pStyle w:val="%s"/></w:pPr>' % style if style else ""
    return "<w:p>%s%s</w:p>" % (ppr, "".join(runs))


def footnote_reference(note_id):
    return '<w:r><w:footnoteReference w:id="%d"/></w:r>' % note_id


def table(rows):
    cells = "".join("<w:tr>%s</w:tr>" % "".join(
        "<w:tc><w:tcPr/>%s</w:tc>" % paragraph(run(text)) for text in row) for row in rows)
    return "<w:tbl><w:tblPr/><w:tblGrid/>%s</w:tbl>" % cells


def picture(rel_id, width, height):
    emu = 9525  # per pixel at 96 dpi
    return ('<w:r><w:drawing><wp:inline><wp:extent cx="%d" cy="%d"/><wp:docPr id="1" name="illustration"/>'
            '<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">'
            '<pic:pic><pic:nvPicPr><pic:cNvPr id="0" name="illustration.png"/><pic:cNvPicPr/></pic:nvPicPr>'
            '<pic:blipFill><a:blip r:embed="%s"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>'
            '<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="%d" cy="%d"/></a:xfrm><a:prstGeom prst="rect"/></pic:spPr>'
            '</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>'
            % (width * emu, height * emu, rel_id, width * emu, height * emu))


def word_chapter(path, illustration):
    body = "".join([
        paragraph(run("第三章　手紙の行方"), style="1"),
        paragraph(run("　手紙は、"), ruby("郵便局", "ゆうびんきょく"), run("の窓口で小さな音を立てて箱に落ちた。")),
        paragraph(run("　局員は消印を押し、"),
                  '<w:bookmarkStart w:id="0" w:name="stamp"/>',
                  run("赤いインクの日付"),
                  '<w:bookmarkEnd w:id="0"/>',
                  run("がにじんだ。"), footnote_reference(1)),
        '<w:sdt><w:sdtPr><w:alias w:val="note"/></w:sdtPr><w:sdtContent>',
        paragraph(run("　宛先は、海辺の町だった。")),
        '</w:sdtContent></w:sdt>',
        paragraph(run("　あの"), '<w:hyperlink w:anchor="stamp">' + run("日付") + '</w:hyperlink>',
                  run("を、彼女はきっと覚えているだろう。")),
        paragraph(picture("rId3", 400, 300)),
        table([["日付", "天気"], ["三日", "雨"], ["四日", "晴れ"]]),
        '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/>'
        '<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440"/>'
        '<w:textDirection w:val="tbRl"/></w:sectPr>',
    ])
    drawing_ns = ('xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
                  'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
                  'xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"')
    document = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                '<w:document xmlns:w="%s" xmlns:r="%s" %s><w:body>%s</w:body></w:document>'
                % (W, R, drawing_ns, body))
    footnotes = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                 '<w:footnotes xmlns:w="%s">'
                 '<w:footnote w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>'
                 '<w:footnote w:id="1">%s</w:footnote></w:footnotes>'
                 % (W, paragraph(run("消印の日付は、投函した日を示す。"))))
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", CONTENT_TYPES)
        z.writestr("_rels/.rels", PACKAGE_RELS)
        z.writestr("word/document.xml", document)
        z.writestr("word/_rels/document.xml.rels", DOCUMENT_RELS)
        z.writestr("word/styles.xml", STYLES)
        z.writestr("word/footnotes.xml", footnotes)
        z.write(illustration, "word/media/image1.png")


folder = sys.argv[1] if len(sys.argv) > 1 else "."
os.makedirs(folder, exist_ok=True)
png(os.path.join(folder, "cover.png"), 1000, 1600, cover)
png(os.path.join(folder, "illustration.png"), 800, 600, illustration)
pdf(os.path.join(folder, "leaflet.pdf"), ["Tavu sample leaflet", "Page two"])
word_chapter(os.path.join(folder, "chapter3.docx"), os.path.join(folder, "illustration.png"))
