#!/usr/bin/env python3
"""Draws the application icon (an orange prompt on a dark tile) into icons/icon.ico:
seven 32-bit PNG images of 16 to 256 pixels."""
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 64, 128, 256)
TILE = (0x12, 0x12, 0x12)
ORANGE = (0xFF, 0x99, 0x00)


def coverage(px, py, n):
    """How the pixel at (px, py) of an n x n icon is covered: (tile alpha, prompt alpha)."""
    samples = 4
    tile = prompt = 0
    radius = n * 0.18
    stroke = max(1.0, n * 0.085)
    for sy in range(samples):
        for sx in range(samples):
            x = px + (sx + 0.5) / samples
            y = py + (sy + 0.5) / samples
            # Rounded square.
            dx = max(radius - x, 0, x - (n - radius))
            dy = max(radius - y, 0, y - (n - radius))
            if dx * dx + dy * dy <= radius * radius:
                tile += 1
            # ">" chevron and "_" underline.
            u, v = x / n, y / n
            on = False
            for (x0, y0, x1, y1) in ((0.22, 0.28, 0.45, 0.5), (0.45, 0.5, 0.22, 0.72)):
                ax, ay, bx, by = x0 * n, y0 * n, x1 * n, y1 * n
                t = max(0.0, min(1.0, ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)))
                cx, cy = ax + t * (bx - ax), ay + t * (by - ay)
                if (x - cx) ** 2 + (y - cy) ** 2 <= (stroke / 2) ** 2:
                    on = True
            if 0.52 <= u <= 0.8 and abs(v - 0.72) * n <= stroke / 2:
                on = True
            if on:
                prompt += 1
    total = samples * samples
    return tile / total, prompt / total


def png(n):
    rows = bytearray()
    for py in range(n):
        rows.append(0)
        for px in range(n):
            a_tile, a_prompt = coverage(px, py, n)
            a_prompt = min(a_prompt, a_tile)
            rgb = [round(t * (1 - a_prompt) + o * a_prompt) for t, o in zip(TILE, ORANGE)]
            rows += bytes(rgb) + bytes([round(255 * a_tile)])

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")


def ico(images):
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    body = b""
    for n, data in images:
        dim = 0 if n == 256 else n
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset + len(body))
        body += data
    return out + body


if __name__ == "__main__":
    target = sys.argv[1] if len(sys.argv) > 1 else "icons/icon.ico"
    with open(target, "wb") as f:
        f.write(ico([(n, png(n)) for n in SIZES]))
