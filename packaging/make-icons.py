#!/usr/bin/env python3
"""Draws the Quorin icon (a gold Q on a night-blue tile) as PNGs in the hicolor sizes.

    make-icons.py OUTPUT-DIR [SIZE...]

writes OUTPUT-DIR/<N>x<N>/apps/quorin.png for each size (default: 16 24 32 48 64 128 256). Made at
build time rather than kept in git; only the standard library is needed.
"""
import math
import os
import struct
import sys
import zlib

SIZES = [16, 24, 32, 48, 64, 128, 256]
TILE = (22, 34, 68)
GOLD = (232, 184, 72)
SAMPLES = 4  # per axis, for smooth edges


def coverage(x, y):
    """What covers the point (x, y) in the unit square: 0 nothing, 1 tile, 2 the letter."""
    # Rounded tile.
    r = 0.18
    dx = max(abs(x - 0.5) - (0.5 - r), 0.0)
    dy = max(abs(y - 0.5) - (0.5 - r), 0.0)
    if dx * dx + dy * dy > r * r:
        return 0
    # The Q: a ring and a tail to the lower right.
    d = math.hypot(x - 0.47, y - 0.46)
    if 0.22 <= d <= 0.32:
        return 2
    # Tail: a thick segment from (0.55, 0.58) to (0.80, 0.82).
    ax, ay, bx, by = 0.55, 0.56, 0.80, 0.81
    t = ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)
    t = min(max(t, 0.0), 1.0)
    if math.hypot(x - (ax + t * (bx - ax)), y - (ay + t * (by - ay))) <= 0.055:
        return 2
    return 1


def pixel(size, px, py):
    total = [0.0, 0.0, 0.0, 0.0]
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = (px + (sx + 0.5) / SAMPLES) / size
            y = (py + (sy + 0.5) / SAMPLES) / size
            what = coverage(x, y)
            if what == 0:
                continue
            colour = GOLD if what == 2 else TILE
            for i in range(3):
                total[i] += colour[i]
            total[3] += 255
    n = SAMPLES * SAMPLES
    alpha = total[3] / n
    if alpha == 0:
        return (0, 0, 0, 0)
    covered = total[3] / 255
    return tuple(round(total[i] / covered) for i in range(3)) + (round(alpha),)


def png(size):
    rows = bytearray()
    for py in range(size):
        rows.append(0)
        for px in range(size):
            rows.extend(pixel(size, px, py))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")


def main():
    if len(sys.argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    out = sys.argv[1]
    sizes = [int(s) for s in sys.argv[2:]] or SIZES
    for size in sizes:
        folder = os.path.join(out, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "quorin.png"), "wb") as f:
            f.write(png(size))
    return 0


if __name__ == "__main__":
    sys.exit(main())
