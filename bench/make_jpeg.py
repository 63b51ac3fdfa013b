#!/usr/bin/env python3
"""Writes a JPEG photo of any size without an image library.

Usage: make_jpeg.py OUT WIDTH HEIGHT [baseline|progressive] [SEED]

A camera photo's worth of coded data (about three bits a pixel, YCbCr 4:2:0
as cameras write it): each 8x8 block takes a random brightness near grey and
a dozen random detail coefficients, so a decoder does the work a real photo
asks of it. ImageMagick refuses pictures much past 60 megapixels under
Debian's policy; this makes 100 megapixels and more in a few seconds.
"""
import random
import struct
import sys


def segment(marker, body):
    return struct.pack(">BBH", 0xFF, marker, len(body) + 2) + body


# Huffman tables of fixed code lengths: every DC category (0-11) in 4 bits,
# every AC symbol (run 0-15, size 1-10, end of block, run of 16) in 8 bits.
DC_SYMBOLS = list(range(12))
AC_SYMBOLS = [0x00, 0xF0] + [(run << 4) | size for run in range(16) for size in range(1, 11)]


def table(kind, index, length, symbols):
    bits = [0] * 16
    bits[length - 1] = len(symbols)
    return bytes([(kind << 4) | index]) + bytes(bits) + bytes(symbols)


def codes(length, symbols):
    return {symbol: format(code, "0%db" % length) for code, symbol in enumerate(symbols)}


DC_CODE = codes(4, DC_SYMBOLS)
AC_CODE = codes(8, AC_SYMBOLS)


def magnitude(value):
    size = abs(value).bit_length()
    bits = value if value > 0 else value + (1 << size) - 1
    return size, (format(bits, "0%db" % size) if size else "")


def dc_bits(diff):
    size, extra = magnitude(diff)
    return DC_CODE[size] + extra


def ac_bits(rng):
    """One block's detail coefficients, coded up to its end of block."""
    positions = sorted(rng.sample(range(1, 64), rng.randint(6, 18)))
    out = []
    last = 0
    for position in positions:
        run = position - last - 1
        while run > 15:
            out.append(AC_CODE[0xF0])
            run -= 16
        value = rng.choice([-1, 1]) * rng.randint(1, 24)
        size, extra = magnitude(value)
        out.append(AC_CODE[(run << 4) | size] + extra)
        last = position
    if last < 63:
        out.append(AC_CODE[0x00])
    return "".join(out)


class Bits:
    """Collects bit strings; hands back whole bytes, 0xFF stuffed."""

    def __init__(self, out):
        self.out = out
        self.parts = []
        self.count = 0

    def add(self, bits):
        self.parts.append(bits)
        self.count += 1
        if self.count >= 20000:
            self.flush(False)

    def flush(self, last):
        text = "".join(self.parts)
        if last:
            text += "1" * (-len(text) % 8)
        whole = len(text) - len(text) % 8
        if whole:
            data = int(text[:whole], 2).to_bytes(whole // 8, "big")
            self.out.write(data.replace(b"\xff", b"\xff\x00"))
        self.parts = [text[whole:]]
        self.count = 0


def main():
    out_path, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    progressive = len(sys.argv) > 4 and sys.argv[4] == "progressive"
    rng = random.Random(int(sys.argv[5]) if len(sys.argv) > 5 else 1)
    pool = [ac_bits(rng) for _ in range(4096)]
    brightness = list(range(-40, 41))

    # Y sampled 2x2, Cb and Cr 1x1: MCUs of 16x16 pixels.
    mcus_across = (width + 15) // 16
    mcus_down = (height + 15) // 16
    components = [(1, 0x22), (2, 0x11), (3, 0x11)]

    with open(out_path, "wb") as out:
        out.write(b"\xff\xd8")
        out.write(segment(0xDB, b"\x00" + bytes([1] * 64)))
        frame = struct.pack(">BHHB", 8, height, width, 3)
        for ident, sampling in components:
            frame += bytes([ident, sampling, 0])
        out.write(segment(0xC2 if progressive else 0xC0, frame))
        out.write(segment(0xC4, table(0, 0, 4, DC_SYMBOLS) + table(1, 0, 8, AC_SYMBOLS)))

        def scan(ids, start, end):
            body = bytes([len(ids)])
            for ident in ids:
                body += bytes([ident, 0x00])
            out.write(segment(0xDA, body + bytes([start, end, 0])))

        previous = [0, 0, 0]

        def dc(component):
            value = rng.choice(brightness)
            bits = dc_bits(value - previous[component])
            previous[component] = value
            return bits

        bits = Bits(out)
        if not progressive:
            scan([1, 2, 3], 0, 63)
            for _ in range(mcus_across * mcus_down):
                for component, blocks in ((0, 4), (1, 1), (2, 1)):
                    for _ in range(blocks):
                        bits.add(dc(component) + rng.choice(pool))
            bits.flush(True)
        else:
            # The brightness of every block first, then each component's detail.
            scan([1, 2, 3], 0, 0)
            for _ in range(mcus_across * mcus_down):
                for component, blocks in ((0, 4), (1, 1), (2, 1)):
                    for _ in range(blocks):
                        bits.add(dc(component))
            bits.flush(True)
            luma = ((width + 7) // 8) * ((height + 7) // 8)
            chroma = (((width + 1) // 2 + 7) // 8) * (((height + 1) // 2 + 7) // 8)
            for ident, blocks in ((1, luma), (2, chroma), (3, chroma)):
                scan([ident], 1, 63)
                for _ in range(blocks):
                    bits.add(rng.choice(pool))
                bits.flush(True)
        out.write(b"\xff\xd9")


if __name__ == "__main__":
    main()
