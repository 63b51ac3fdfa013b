#!/usr/bin/env python3
"""Writes the sample book's pictures and its short PDF into a folder, so the
repository keeps no binary files: cover.png, illustration.png, leaflet.pdf."""
import os
import struct
import sys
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


folder = sys.argv[1] if len(sys.argv) > 1 else "."
os.makedirs(folder, exist_ok=True)
png(os.path.join(folder, "cover.png"), 1000, 1600, cover)
png(os.path.join(folder, "illustration.png"), 800, 600, illustration)
pdf(os.path.join(folder, "leaflet.pdf"), ["Tavu sample leaflet", "Page two"])
