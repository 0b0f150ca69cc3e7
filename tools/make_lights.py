#!/usr/bin/env python3
"""Draws the Modbus status strip's four lights (off, ok, busy, failed) as small
PNG pictures under img/modbus/. Plain Python, no imaging library: each pixel is
supersampled for a smooth edge, shaded like a lit dome with a highlight."""
import math
import os
import struct
import sys
import zlib

SIZE = 14
SAMPLES = 4
LIGHTS = {
    "off": (40, 40, 40),
    "ok": (20, 170, 40),
    "busy": (235, 190, 0),
    "failed": (210, 25, 25),
}


def pixel(x, y, base):
    r = SIZE / 2 - 0.5
    cx = cy = SIZE / 2
    covered = 0
    colour = [0.0, 0.0, 0.0]
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            px = x + (sx + 0.5) / SAMPLES
            py = y + (sy + 0.5) / SAMPLES
            d = math.hypot(px - cx, py - cy)
            if d > r:
                continue
            covered += 1
            # Dome shading: brighter toward the upper left, a dark rim at the edge.
            hx, hy = cx - r * 0.35, cy - r * 0.4
            highlight = max(0.0, 1.0 - math.hypot(px - hx, py - hy) / (r * 0.55)) ** 2
            shade = 0.75 + 0.35 * (1 - d / r)
            rim = 0.55 if d > r - 1.0 else 1.0
            for i in range(3):
                c = base[i] * shade * rim
                c = c + (255 - c) * highlight * 0.85
                colour[i] += min(255.0, c)
    total = SAMPLES * SAMPLES
    if covered == 0:
        return (0, 0, 0, 0)
    return tuple(int(round(c / covered)) for c in colour) + (int(round(255 * covered / total)),)


def png(rows):
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    folder = os.path.join(root, "img", "modbus")
    os.makedirs(folder, exist_ok=True)
    for name, base in LIGHTS.items():
        rows = [[pixel(x, y, base) for x in range(SIZE)] for y in range(SIZE)]
        path = os.path.join(folder, "light-%s.png" % name)
        with open(path, "wb") as out:
            out.write(png(rows))
        print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
