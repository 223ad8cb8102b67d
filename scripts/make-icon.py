#!/usr/bin/env python3
"""Draws the game's icon, a red gift with a gold ribbon and bow on a deep blue
disc under a few stars, into packaging/: yuletide.png (256x256, RGBA) and
yuletide.svg, both from the one list of shapes below. Python's standard library
only. Run it again after changing a shape; the files are committed."""
import math
import os
import struct
import zlib

SIZE = 256
SAMPLES = 4  # per side of a pixel, for smooth edges
OUT = os.path.join(os.path.dirname(__file__), '..', 'packaging')

NIGHT, RIM, STAR = '#0B1A3A', '#2A4C86', '#F4F4F4'
RED, LID, GOLD, GOLD_SHADE, KNOT = '#C8252C', '#E0363D', '#E8B23A', '#B8862A', '#F5C542'

# Painted in order, on a canvas of SIZE units: ('circle', cx, cy, r),
# ('rect', x0, y0, x1, y1) and ('ellipse', cx, cy, rx, ry, degrees clockwise).
SHAPES = [
    (RIM, 'circle', 128, 128, 124),
    (NIGHT, 'circle', 128, 128, 116),
    (STAR, 'circle', 62, 70, 3.5),
    (STAR, 'circle', 190, 58, 4),
    (STAR, 'circle', 206, 142, 3),
    (STAR, 'circle', 44, 146, 3),
    (STAR, 'circle', 92, 40, 2.5),
    (RED, 'rect', 70, 126, 186, 206),
    (LID, 'rect', 60, 104, 196, 130),
    (GOLD, 'rect', 118, 104, 138, 206),
    (GOLD, 'rect', 70, 158, 186, 174),
    (GOLD, 'ellipse', 104, 88, 26, 14, 30),
    (GOLD, 'ellipse', 152, 88, 26, 14, -30),
    (GOLD_SHADE, 'ellipse', 104, 88, 13, 5, 30),
    (GOLD_SHADE, 'ellipse', 152, 88, 13, 5, -30),
    (KNOT, 'circle', 128, 100, 11),
]


def rgb(colour):
    return tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))


def paint(grid, index, kind, args):
    """Marks the samples of `grid` (rows of palette indices) inside the shape."""
    n = len(grid)
    scale = n / SIZE
    if kind == 'rect':
        x0, y0, x1, y1 = (round(v * scale) for v in args)
        for y in range(max(0, y0), min(n, y1)):
            grid[y][x0:x1] = [index] * (x1 - x0)
    elif kind == 'circle':
        cx, cy, r = (v * scale for v in args)
        for y in range(max(0, int(cy - r)), min(n, int(cy + r) + 1)):
            dy = y + 0.5 - cy
            if dy * dy > r * r:
                continue
            half = math.sqrt(r * r - dy * dy)
            x0, x1 = max(0, math.ceil(cx - half - 0.5)), min(n, math.floor(cx + half - 0.5) + 1)
            grid[y][x0:x1] = [index] * max(0, x1 - x0)
    elif kind == 'ellipse':
        cx, cy, rx, ry = (v * scale for v in args[:4])
        a = math.radians(args[4])
        c, s = math.cos(a), math.sin(a)
        reach = max(rx, ry)
        for y in range(max(0, int(cy - reach)), min(n, int(cy + reach) + 1)):
            for x in range(max(0, int(cx - reach)), min(n, int(cx + reach) + 1)):
                dx, dy = x + 0.5 - cx, y + 0.5 - cy
                u, v = dx * c + dy * s, -dx * s + dy * c  # into the ellipse's own axes
                if (u / rx) ** 2 + (v / ry) ** 2 <= 1:
                    grid[y][x] = index


def raster():
    """RGBA rows of SIZE pixels, each the average of SAMPLES x SAMPLES samples."""
    palette = [None] + [rgb(colour) for colour, *_ in SHAPES]
    n = SIZE * SAMPLES
    grid = [[0] * n for _ in range(n)]
    for i, (_, kind, *args) in enumerate(SHAPES, start=1):
        paint(grid, i, kind, args)
    rows = []
    for py in range(SIZE):
        row = bytearray()
        lines = grid[py * SAMPLES:(py + 1) * SAMPLES]
        for px in range(SIZE):
            r = g = b = covered = 0
            for line in lines:
                for index in line[px * SAMPLES:(px + 1) * SAMPLES]:
                    if index:
                        cr, cg, cb = palette[index]
                        r, g, b, covered = r + cr, g + cg, b + cb, covered + 1
            if covered:
                row += bytes((round(r / covered), round(g / covered), round(b / covered),
                              round(255 * covered / SAMPLES ** 2)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def write_png(path, rows):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

    header = struct.pack('>IIBBBBB', SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    data = zlib.compress(b''.join(b'\0' + row for row in rows), 9)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', data) + chunk(b'IEND', b''))


def write_svg(path):
    lines = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}">']
    for colour, kind, *args in SHAPES:
        if kind == 'rect':
            x0, y0, x1, y1 = args
            lines.append(f'  <rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" fill="{colour}"/>')
        elif kind == 'circle':
            lines.append(f'  <circle cx="{args[0]}" cy="{args[1]}" r="{args[2]}" fill="{colour}"/>')
        else:
            cx, cy, rx, ry, degrees = args
            lines.append(f'  <ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" '
                         f'transform="rotate({degrees} {cx} {cy})" fill="{colour}"/>')
    lines.append('</svg>')
    with open(path, 'w') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    os.makedirs(OUT, exist_ok=True)
    write_png(os.path.join(OUT, 'yuletide.png'), raster())
    write_svg(os.path.join(OUT, 'yuletide.svg'))
