#!/usr/bin/env python3
"""Writes a PNG photo of any size without an image library.

Usage: make_png.py OUT WIDTH HEIGHT [SEED] [CLAIMED_WIDTH CLAIMED_HEIGHT]

An RGB photo as a camera's PNG export holds it: each row filtered, about
a third of its bytes as smooth as a sky, the rest as noisy as foliage,
so the file is about two thirds of its pixels' bytes (a 24-megapixel photo
about 48 MB) and a decoder inflates every byte of it. With a claimed size
the header says that size instead, its checksum right, the image data left
as it is: a file whose header alone tells it is too large.
"""
import os
import random
import struct
import sys
import zlib


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def main():
    out, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    claimed = (int(sys.argv[5]), int(sys.argv[6])) if len(sys.argv) > 6 else (width, height)
    rng = random.Random(seed)
    row_bytes = width * 3
    smooth = row_bytes // 3
    # Noise drawn from one pool at random places: fresh noise for every row
    # would cost more than the compression.
    pool = os.urandom(max(row_bytes * 64, 1 << 22))
    deflater = zlib.compressobj(1)
    with open(out, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", claimed[0], claimed[1], 8, 2, 0, 0, 0)))
        pending = []
        pending_bytes = 0
        for _ in range(height):
            at = rng.randrange(0, len(pool) - (row_bytes - smooth))
            # Filter "Sub": the smooth part is a run of zero differences.
            row = b"\x01" + bytes(smooth) + pool[at:at + row_bytes - smooth]
            data = deflater.compress(row)
            if data:
                pending.append(data)
                pending_bytes += len(data)
            if pending_bytes >= 1 << 20:
                f.write(chunk(b"IDAT", b"".join(pending)))
                pending, pending_bytes = [], 0
        pending.append(deflater.flush())
        f.write(chunk(b"IDAT", b"".join(pending)))
        f.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    main()
