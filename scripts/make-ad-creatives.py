#!/usr/bin/env python3
"""Draws the stand-in ad network's creatives: ads for three made-up games of
our own (Reindeer Rush, Snowball Fight, Ice Tower), each a scene of the game,
its title, a "PLAY NOW" button and an "AD" mark in a corner. Into content/ads/:
GAME-landscape.png (480x270) and GAME-portrait.png (270x480) for the
full-screen formats, GAME-banner.png (320x50) and GAME-large-banner.png
(320x100) for the banners. Into the web mirror's cross-promotion folders
(content/config/web/cdn.yuletide-games.example/cp/): the 64x64 icons and the
90x160 pictures of the same games. Python's standard library only; text is a
5x7 pixel font of our own, drawn large. Run it again after changing a
picture; the files are committed."""
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(__file__), '..', 'content')
ADS = os.path.join(ROOT, 'ads')
CP = os.path.join(ROOT, 'config', 'web', 'cdn.yuletide-games.example', 'cp')
SAMPLES = 2  # per side of a pixel, for smooth edges

# The letters the pictures use, 5 wide and 7 high ('#' is ink).
FONT = {
    'A': ['.###.', '#...#', '#...#', '#####', '#...#', '#...#', '#...#'],
    'B': ['####.', '#...#', '#...#', '####.', '#...#', '#...#', '####.'],
    'C': ['.###.', '#...#', '#....', '#....', '#....', '#...#', '.###.'],
    'D': ['####.', '#...#', '#...#', '#...#', '#...#', '#...#', '####.'],
    'E': ['#####', '#....', '#....', '####.', '#....', '#....', '#####'],
    'F': ['#####', '#....', '#....', '####.', '#....', '#....', '#....'],
    'G': ['.###.', '#...#', '#....', '#.###', '#...#', '#...#', '.###.'],
    'H': ['#...#', '#...#', '#...#', '#####', '#...#', '#...#', '#...#'],
    'I': ['.###.', '..#..', '..#..', '..#..', '..#..', '..#..', '.###.'],
    'L': ['#....', '#....', '#....', '#....', '#....', '#....', '#####'],
    'N': ['#...#', '##..#', '#.#.#', '#.#.#', '#..##', '#...#', '#...#'],
    'O': ['.###.', '#...#', '#...#', '#...#', '#...#', '#...#', '.###.'],
    'P': ['####.', '#...#', '#...#', '####.', '#....', '#....', '#....'],
    'R': ['####.', '#...#', '#...#', '####.', '#.#..', '#..#.', '#...#'],
    'S': ['.####', '#....', '#....', '.###.', '....#', '....#', '####.'],
    'T': ['#####', '..#..', '..#..', '..#..', '..#..', '..#..', '..#..'],
    'U': ['#...#', '#...#', '#...#', '#...#', '#...#', '#...#', '.###.'],
    'W': ['#...#', '#...#', '#...#', '#.#.#', '#.#.#', '##.##', '#...#'],
    'Y': ['#...#', '#...#', '.#.#.', '..#..', '..#..', '..#..', '..#..'],
    ' ': ['.....'] * 7,
}

WHITE, INK, GOLD, RED, GREEN = '#FFFFFF', '#14182A', '#F5C542', '#C8252C', '#2E9E5B'
SNOW, NIGHT, DUSK, DAY = '#EEF3FB', '#0B1A3A', '#3A2A6A', '#6FA8E8'


def rgb(colour):
    return tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))


class Canvas:
    """RGB samples, SAMPLES to a pixel's side; shapes in pixel units."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.n = (w * SAMPLES, h * SAMPLES)
        self.px = [[(0, 0, 0)] * self.n[0] for _ in range(self.n[1])]
        self.clip = (0, 0, w, h)  # what is painted stays inside

    def scene(self, draw, x, y, w, h):
        """Draws a scene into the box, nothing of it outside."""
        kept, self.clip = self.clip, (x, y, x + w, y + h)
        draw(self, x, y, w, h)
        self.clip = kept

    def _span(self, y0, y1):
        return range(max(0, int(y0 * SAMPLES)), min(self.n[1], int(math.ceil(y1 * SAMPLES))))

    def fill(self, inside, box, colour):
        """Paints the samples in `box` (x0, y0, x1, y1) for which inside(x, y) holds."""
        c = rgb(colour) if isinstance(colour, str) else colour
        x0, y0, x1, y1 = (max(box[0], self.clip[0]), max(box[1], self.clip[1]),
                          min(box[2], self.clip[2]), min(box[3], self.clip[3]))
        for sy in self._span(y0, y1):
            y = (sy + 0.5) / SAMPLES
            row = self.px[sy]
            for sx in range(max(0, int(x0 * SAMPLES)), min(self.n[0], int(math.ceil(x1 * SAMPLES)))):
                if inside((sx + 0.5) / SAMPLES, y):
                    row[sx] = c

    def rect(self, x0, y0, x1, y1, colour):
        self.fill(lambda x, y: True, (x0, y0, x1, y1), colour)

    def rounded(self, x0, y0, x1, y1, r, colour):
        def inside(x, y):
            dx = max(x0 + r - x, 0, x - (x1 - r))
            dy = max(y0 + r - y, 0, y - (y1 - r))
            return dx * dx + dy * dy <= r * r
        self.fill(inside, (x0, y0, x1, y1), colour)

    def ellipse(self, cx, cy, rx, ry, colour):
        self.fill(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1, (cx - rx, cy - ry, cx + rx, cy + ry), colour)

    def circle(self, cx, cy, r, colour):
        self.ellipse(cx, cy, r, r, colour)

    def polygon(self, points, colour):
        """Convex, in either order."""
        def inside(x, y):
            sign = 0
            for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
                c = (bx - ax) * (y - ay) - (by - ay) * (x - ax)
                if c != 0:
                    if sign and (c > 0) != (sign > 0):
                        return False
                    sign = c
            return True
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        self.fill(inside, (min(xs), min(ys), max(xs), max(ys)), colour)

    def line(self, a, b, width, colour):
        (ax, ay), (bx, by) = a, b
        dx, dy = bx - ax, by - ay
        length = math.hypot(dx, dy) or 1
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        self.polygon([(ax + nx, ay + ny), (bx + nx, by + ny), (bx - nx, by - ny), (ax - nx, ay - ny)], colour)

    def gradient(self, top, bottom):
        t, b = rgb(top), rgb(bottom)
        for sy in range(self.n[1]):
            f = sy / max(1, self.n[1] - 1)
            c = tuple(round(t[i] + (b[i] - t[i]) * f) for i in range(3))
            self.px[sy] = [c] * self.n[0]

    def text(self, s, cx, cy, height, colour, outline=None):
        """Centred on (cx, cy), `height` pixels high."""
        cell = height / 7
        width = (len(s) * 6 - 1) * cell
        x = cx - width / 2
        y = cy - height / 2
        for pass_colour, grow in ((outline, cell * 0.45), (colour, 0)) if outline else ((colour, 0),):
            for i, ch in enumerate(s):
                for row, bits in enumerate(FONT[ch]):
                    for col, bit in enumerate(bits):
                        if bit == '#':
                            gx, gy = x + (i * 6 + col) * cell, y + row * cell
                            self.rect(gx - grow, gy - grow, gx + cell + grow, gy + cell + grow, pass_colour)

    def rows(self):
        out = []
        for py in range(self.h):
            row = bytearray()
            lines = self.px[py * SAMPLES:(py + 1) * SAMPLES]
            for px in range(self.w):
                r = g = b = 0
                for line in lines:
                    for c in line[px * SAMPLES:(px + 1) * SAMPLES]:
                        r, g, b = r + c[0], g + c[1], b + c[2]
                k = SAMPLES * SAMPLES
                row += bytes((round(r / k), round(g / k), round(b / k), 255))
            out.append(bytes(row))
        return out

    def write(self, path):
        def chunk(kind, data):
            return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

        header = struct.pack('>IIBBBBB', self.w, self.h, 8, 6, 0, 0, 0)  # 8-bit RGBA
        data = zlib.compress(b''.join(b'\0' + row for row in self.rows()), 9)
        with open(path, 'wb') as f:
            f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', data) + chunk(b'IEND', b''))


# ---- the games' scenes, each in the box (x, y, w, h) ------------------------

def stars(c, x, y, w, h, count):
    for i in range(count):
        c.circle(x + w * ((i * 0.618) % 1), y + h * 0.55 * ((i * 0.371 + 0.13) % 1), max(0.6, h * 0.006), WHITE)


def reindeer_rush(c, x, y, w, h):
    """Night, a snowy hill, a reindeer running for the chequered flag."""
    c.rect(x, y, x + w, y + h, NIGHT)
    stars(c, x, y, w, h, 18)
    c.circle(x + w * 0.82, y + h * 0.2, h * 0.08, '#FFF4C8')
    c.ellipse(x + w * 0.5, y + h * 1.15, w * 0.9, h * 0.5, SNOW)
    s = min(w, h) / 100
    bx, by = x + w * 0.42, y + h * 0.66
    brown = '#8A5A34'
    for k, lx in enumerate((-14, -8, 8, 14)):
        lean = 6 if k % 2 else -6
        c.line((bx + lx * s, by + 4 * s), (bx + (lx + lean) * s, by + 20 * s), 3.2 * s, '#5A3A22')
    c.ellipse(bx, by, 19 * s, 9 * s, brown)
    c.line((bx + 14 * s, by - 4 * s), (bx + 22 * s, by - 16 * s), 7 * s, brown)
    c.ellipse(bx + 25 * s, by - 18 * s, 7 * s, 5 * s, brown)
    c.circle(bx + 31 * s, by - 17 * s, 2.6 * s, '#FF3B30')
    for ax in (-2, 4):
        c.line((bx + (21 + ax) * s, by - 22 * s), (bx + (17 + ax) * s, by - 33 * s), 1.8 * s, '#C9A77C')
        c.line((bx + (18 + ax) * s, by - 29 * s), (bx + (13 + ax) * s, by - 31 * s), 1.6 * s, '#C9A77C')
    c.ellipse(bx - 18 * s, by - 3 * s, 4 * s, 3 * s, WHITE)
    fx = x + w * 0.8
    c.rect(fx, y + h * 0.36, fx + 2 * s, y + h * 0.74, '#DDDDDD')
    for i in range(4):
        for j in range(3):
            c.rect(fx + 2 * s + i * 5 * s, y + h * 0.36 + j * 5 * s, fx + 2 * s + (i + 1) * 5 * s,
                   y + h * 0.36 + (j + 1) * 5 * s, INK if (i + j) % 2 else WHITE)


def snowball_fight(c, x, y, w, h):
    """A bright winter day, a snow fort, a snowman and snowballs in the air."""
    c.rect(x, y, x + w, y + h, DAY)
    c.circle(x + w * 0.15, y + h * 0.18, h * 0.09, '#FFE89A')
    c.rect(x, y + h * 0.7, x + w, y + h, SNOW)
    s = min(w, h) / 100
    for i in range(5):
        for j in range(2):
            c.rounded(x + w * 0.52 + i * 9 * s + (j % 2) * 4 * s, y + h * 0.7 - (j + 1) * 7 * s,
                      x + w * 0.52 + (i + 1) * 9 * s - 1 * s + (j % 2) * 4 * s, y + h * 0.7 - j * 7 * s - 1 * s,
                      1.5 * s, '#DCE6F5')
    sx, sy = x + w * 0.26, y + h * 0.7
    c.circle(sx, sy - 10 * s, 12 * s, WHITE)
    c.circle(sx, sy - 28 * s, 8 * s, WHITE)
    c.rect(sx - 7 * s, sy - 38 * s, sx + 7 * s, sy - 35 * s, INK)
    c.rect(sx - 4.5 * s, sy - 47 * s, sx + 4.5 * s, sy - 37 * s, INK)
    c.polygon([(sx + 2 * s, sy - 29 * s), (sx + 11 * s, sy - 27.5 * s), (sx + 2 * s, sy - 26 * s)], '#F07C1A')
    c.rect(sx - 8 * s, sy - 22 * s, sx + 8 * s, sy - 19 * s, RED)
    for k, (u, v, r) in enumerate(((0.42, 0.42, 4.2), (0.5, 0.3, 3.6), (0.62, 0.22, 3.0))):
        c.circle(x + w * u, y + h * v, r * s, WHITE)
        c.line((x + w * u - (9 + 3 * k) * s, y + h * v + 3 * s), (x + w * u - 3 * s, y + h * v + 1 * s), 1.4 * s, '#CFE0F5')


def ice_tower(c, x, y, w, h):
    """Dusk, a tower of ice blocks stacked high, one block swinging down."""
    c.rect(x, y, x + w, y + h, DUSK)
    stars(c, x, y, w, h * 0.6, 10)
    c.rect(x, y + h * 0.82, x + w, y + h, SNOW)
    s = min(w, h) / 100
    tx = x + w * 0.55
    blues = ('#7FD3FF', '#A8E4FF', '#5BB8E8')
    for i in range(6):
        off = (-3, 2, -1, 3, 0, -2)[i] * s
        top = y + h * 0.82 - (i + 1) * 10 * s
        c.rounded(tx - 14 * s + off, top, tx + 14 * s + off, top + 9.4 * s, 1.5 * s, blues[i % 3])
        c.rect(tx - 11 * s + off, top + 2 * s, tx - 4 * s + off, top + 3.2 * s, WHITE)
    c.line((tx + 6 * s, y), (tx + 6 * s, y + h * 0.08), 1.2 * s, '#DDDDDD')
    c.rounded(tx - 8 * s, y + h * 0.08, tx + 20 * s, y + h * 0.08 + 9.4 * s, 1.5 * s, GOLD)
    c.ellipse(x + w * 0.2, y + h * 0.82, 10 * s, 4 * s, '#DCE6F5')


GAMES = [('reindeer-rush', 'REINDEER RUSH', reindeer_rush),
         ('snowball-fight', 'SNOWBALL FIGHT', snowball_fight),
         ('ice-tower', 'ICE TOWER', ice_tower)]


def ad_mark(c, x, y, height):
    """The "AD" badge, its top left corner at (x, y)."""
    c.rounded(x, y, x + height * 1.9, y + height, height * 0.2, GOLD)
    c.text('AD', x + height * 0.95, y + height / 2, height * 0.55, INK)


def play_button(c, cx, cy, w, h):
    c.rounded(cx - w / 2, cy - h / 2 + h * 0.08, cx + w / 2, cy + h / 2 + h * 0.08, h * 0.3, '#1F6E3F')
    c.rounded(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, h * 0.3, GREEN)
    c.text('PLAY NOW', cx, cy, fitted('PLAY NOW', w * 0.84, h * 0.45), WHITE)


def fitted(title, width, height):
    """The text height at which `title` fits `width`, at most `height`."""
    return min(height, width / ((len(title) * 6 - 1) / 7))


def full_screen(game, w, h):
    _, title, scene = game
    c = Canvas(w, h)
    c.scene(scene, 0, 0, w, h)
    c.text(title, w / 2, h * 0.14, fitted(title, w * 0.86, h * 0.09), WHITE, outline=INK)
    play_button(c, w / 2, h * 0.86, min(w * 0.5, h * 0.7), h * 0.1)
    ad_mark(c, 6, 6, max(12, h * 0.05))
    return c


def banner(game, w, h):
    _, title, scene = game
    c = Canvas(w, h)
    c.rect(0, 0, w, h, NIGHT)
    c.scene(scene, 0, 0, min(h * 1.2, w * 0.25), h)
    left, right = min(h * 1.2, w * 0.25) + 6, w * 0.72
    # On one line, or on two where that is larger (a large banner's).
    one = fitted(title, right - left, h * 0.3)
    words = title.split(' ')
    two = min(fitted(max(words, key=len), right - left, h * 0.3), h * 0.36)
    if len(words) == 2 and two > one * 1.3:
        for k, word in enumerate(words):
            c.text(word, (left + right) / 2, h / 2 + (k - 0.5) * two * 1.5, two, WHITE)
    else:
        c.text(title, (left + right) / 2, h / 2, one, WHITE)
    play_button(c, w * 0.86, h / 2, w * 0.24, h * 0.5)
    ad_mark(c, 3, 3, max(10, h * 0.22))
    return c


def icon(game, size):
    _, title, scene = game
    c = Canvas(size, size)
    c.scene(scene, 0, 0, size, size)
    return c


def main():
    os.makedirs(ADS, exist_ok=True)
    for game in GAMES:
        name = game[0]
        for suffix, make in (('landscape', lambda g: full_screen(g, 480, 270)), ('portrait', lambda g: full_screen(g, 270, 480)),
                             ('banner', lambda g: banner(g, 320, 50)), ('large-banner', lambda g: banner(g, 320, 100))):
            make(game).write(os.path.join(ADS, f'{name}-{suffix}.png'))
        # The games the cross-promotion of the remote configuration lists.
        if os.path.exists(os.path.join(CP, 'icon', name + '.png')):
            icon(game, 64).write(os.path.join(CP, 'icon', name + '.png'))
            full_screen(game, 90, 160).write(os.path.join(CP, 'inter', name + '.png'))
        print(name)


if __name__ == '__main__':
    main()
