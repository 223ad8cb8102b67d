#!/usr/bin/env python3
"""Draws the game's icon, a red gift with a gold ribbon and bow on a deep blue
disc under a few stars, into packaging/yuletide.svg, from the one list of
shapes below. Python's standard library only. Run it again after changing a
shape; the SVG is committed, and the build renders the PNGs of every size
from it (rsvg-convert, packaging/CMakeLists.txt)."""
import os

SIZE = 256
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
    write_svg(os.path.join(OUT, 'yuletide.svg'))
