#!/usr/bin/env python3
"""Builds the game's low-poly models into content/models/ as binary glTF
(.glb): Santa, the reindeer, the sledges, the truck, the flying sleigh, the
gifts, the coin, the houses, trees, lamps, the stops and the route arrow.
Each model is made of primitive parts (boxes, cylinders, cones, spheres,
roofs), flat-shaded, one material per colour. Run it again after changing a
model; the files are committed.

Coordinates are the game's: metres, y up, z forward (the way the object
faces), x to its right; a model stands on y = 0. glTF's x points left, so x
is negated on writing. A material whose extras say "tint" takes the colour of
the scene object's tint (the rivals' bodies, house walls, gift paper); its own
colour is then white. Windows, lamps and lights are emissive.

A model may have parts that swing as the object moves (Santa's legs and
arms, the reindeer's legs): each is a node of its own whose translation is
the pivot, with extras {"swing": {"degrees": A, "phase": P, "stride": S}}:
it turns about its x axis, A degrees either way at full pace, P of a stride
(0 to 1) behind the others, S metres a stride."""
import json
import math
import os
import struct

OUT = os.path.join(os.path.dirname(__file__), '..', 'content', 'models')


def srgb(hex_colour):
    """'#RRGGBB' to linear RGB, as glTF stores colours."""
    h = hex_colour.lstrip('#')
    out = []
    for i in (0, 2, 4):
        c = int(h[i:i + 2], 16) / 255.0
        out.append(c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4)
    return out


# Palette (art direction).
RED, WHITE, GOLD = '#C8252C', '#F4F4F4', '#E8B23A'
BROWN, ANTLER, NOSE = '#7A4E2D', '#C9A77C', '#FF3B30'
TREE_DARK, TREE_LIGHT, SNOW = '#1F5E3B', '#2E7D4F', '#EEF3FB'
WARM, COIN, COIN_RIM = '#FFCF7A', '#F5C542', '#FFE89A'
BLACK, SKIN, WOOD, DARK = '#1E1E24', '#F2C6A0', '#8A5A34', '#2B2F3A'
ROOF, STONE, GLASS = '#6E2A2A', '#8C8C96', '#9FC4E8'


class Model:
    """Triangles grouped by material: (colour, flags) -> positions, normals."""

    def __init__(self):
        self.groups = {}
        self.parts = []  # (name, pivot, swing, Model), drawn in the model's coordinates

    def part(self, name, pivot, degrees, phase, stride):
        """A part that swings about `pivot`; draw into the Model returned."""
        m = Model()
        self.parts.append((name, tuple(pivot), {'degrees': degrees, 'phase': phase, 'stride': stride}, m))
        return m

    def tri(self, material, a, b, c):
        ux, uy, uz = b[0] - a[0], b[1] - a[1], b[2] - a[2]
        vx, vy, vz = c[0] - a[0], c[1] - a[1], c[2] - a[2]
        n = (uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx)
        length = math.sqrt(n[0] ** 2 + n[1] ** 2 + n[2] ** 2)
        if length < 1e-12:
            return
        n = (n[0] / length, n[1] / length, n[2] / length)
        g = self.groups.setdefault(material, [])
        for p in (a, b, c):
            g.append((p, n))

    def scale(self, factor):
        """Scales the whole model about its origin."""
        for g in self.groups.values():
            g[:] = [(tuple(q * factor for q in p), n) for p, n in g]
        for i, (name, pivot, swing, m) in enumerate(self.parts):
            m.scale(factor)
            self.parts[i] = (name, tuple(q * factor for q in pivot), swing, m)

    def quad(self, material, a, b, c, d):
        self.tri(material, a, b, c)
        self.tri(material, a, c, d)


def mat(colour, tint=False, glow=False):
    return (colour, tint, glow)


def rotate(p, rx=0.0, ry=0.0, rz=0.0):
    """Degrees about x, then z, then y."""
    x, y, z = p
    if rx:
        a = math.radians(rx)
        y, z = y * math.cos(a) - z * math.sin(a), y * math.sin(a) + z * math.cos(a)
    if rz:
        a = math.radians(rz)
        x, y = x * math.cos(a) - y * math.sin(a), x * math.sin(a) + y * math.cos(a)
    if ry:
        a = math.radians(ry)
        x, z = x * math.cos(a) + z * math.sin(a), -x * math.sin(a) + z * math.cos(a)
    return (x, y, z)


def place(points, at, rx=0.0, ry=0.0, rz=0.0):
    return [tuple(q + o for q, o in zip(rotate(p, rx, ry, rz), at)) for p in points]


def box(m, material, at, size, rx=0.0, ry=0.0, rz=0.0):
    """A box centred at `at`."""
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    c = [(-hx, -hy, -hz), (hx, -hy, -hz), (hx, hy, -hz), (-hx, hy, -hz),
         (-hx, -hy, hz), (hx, -hy, hz), (hx, hy, hz), (-hx, hy, hz)]
    c = place(c, at, rx, ry, rz)
    for i in ((0, 3, 2, 1), (4, 5, 6, 7), (0, 4, 7, 3), (1, 2, 6, 5), (3, 7, 6, 2), (0, 1, 5, 4)):
        m.quad(material, *(c[k] for k in i))


def ring(radius, y, sides, phase=0.0):
    return [(radius * math.cos(2 * math.pi * (i + phase) / sides), y,
             radius * math.sin(2 * math.pi * (i + phase) / sides)) for i in range(sides)]


def cylinder(m, material, at, radius, height, sides=8, rx=0.0, ry=0.0, rz=0.0, top=None):
    """Upright from `at` (its base centre), `top` radius for a taper."""
    top = radius if top is None else top
    lo = place(ring(radius, 0, sides), at, rx, ry, rz)
    hi = place(ring(top, height, sides), at, rx, ry, rz)
    base = place([(0, 0, 0)], at, rx, ry, rz)[0]
    cap = place([(0, height, 0)], at, rx, ry, rz)[0]
    for i in range(sides):
        j = (i + 1) % sides
        m.quad(material, lo[i], hi[i], hi[j], lo[j])
        # Wound as the sides are, so the mesh is closed: the base faces down, the cap up.
        m.tri(material, base, lo[i], lo[j])
        if top > 0:
            m.tri(material, cap, hi[j], hi[i])


def cone(m, material, at, radius, height, sides=8, phase=0.0):
    lo = place(ring(radius, 0, sides, phase), at)
    tip = (at[0], at[1] + height, at[2])
    for i in range(sides):
        j = (i + 1) % sides
        m.tri(material, lo[i], tip, lo[j])
        m.tri(material, at, lo[i], lo[j])  # facing down, wound as the slope is


def sphere(m, material, at, radius, rings=4, sides=8, squash=(1.0, 1.0, 1.0)):
    pts = []
    for r in range(rings + 1):
        a = math.pi * r / rings
        pts.append([(radius * math.sin(a) * math.cos(2 * math.pi * s / sides) * squash[0] + at[0],
                     -radius * math.cos(a) * squash[1] + at[1],
                     radius * math.sin(a) * math.sin(2 * math.pi * s / sides) * squash[2] + at[2])
                    for s in range(sides)])
    for r in range(rings):
        for s in range(sides):
            t = (s + 1) % sides
            m.quad(material, pts[r][s], pts[r + 1][s], pts[r + 1][t], pts[r][t])


def roof(m, material, at, width, depth, height, overhang=0.3):
    """A gable roof over a box of `width` (x) by `depth` (z), ridge along x."""
    hw, hd = width / 2 + overhang, depth / 2 + overhang
    x, y, z = at
    a, b = (x - hw, y, z - hd), (x + hw, y, z - hd)
    c, d = (x + hw, y, z + hd), (x - hw, y, z + hd)
    r1, r2 = (x - hw, y + height, z), (x + hw, y + height, z)
    m.quad(material, a, b, r2, r1)
    m.quad(material, c, d, r1, r2)
    m.tri(material, a, r1, d)
    m.tri(material, b, c, r2)


def gable(m, material, at, width, depth, height):
    """The triangular wall ends under a roof."""
    hw, hd = width / 2, depth / 2
    x, y, z = at
    m.tri(material, (x - hw, y, z - hd), (x - hw, y, z + hd), (x - hw, y + height, z))
    m.tri(material, (x + hw, y, z - hd), (x + hw, y + height, z), (x + hw, y, z + hd))


# ---- the models -----------------------------------------------------------

def santa(m, at=(0, 0, 0), seated=False):
    x, y, z = at
    red, white, black = mat(RED), mat(WHITE), mat(BLACK)
    if not seated:
        # Legs that swing from the hips as he walks, a stride of 1.4 m.
        for side, phase in ((-1, 0.0), (1, 0.5)):
            leg = m.part('leg_left' if side < 0 else 'leg_right', (x + side * 0.17, y + 0.7, z), 32, phase, 1.4)
            box(leg, black, (x + side * 0.17, y + 0.1, z + 0.05), (0.22, 0.2, 0.34))
            box(leg, red, (x + side * 0.17, y + 0.45, z), (0.22, 0.5, 0.24))
        y += 0.7
    cylinder(m, red, (x, y, z), 0.36, 0.6, 8, top=0.3)
    cylinder(m, white, (x, y - 0.02, z), 0.38, 0.1, 8)
    cylinder(m, black, (x, y + 0.22, z), 0.37, 0.09, 8)
    box(m, mat(GOLD), (x, y + 0.265, z + 0.36), (0.14, 0.1, 0.04))
    for side in (-1, 1):
        # Walking, each arm swings with the other side's leg.
        arm = m if seated else m.part('arm_left' if side < 0 else 'arm_right', (x + side * 0.4, y + 0.56, z + 0.05), 24,
                                      0.5 if side < 0 else 0.0, 1.4)
        box(arm, red, (x + side * 0.42, y + 0.35, z + 0.05), (0.14, 0.42, 0.16), rz=side * 12)
        box(arm, black, (x + side * 0.47, y + 0.1, z + 0.06), (0.14, 0.12, 0.16))
    sphere(m, mat(SKIN), (x, y + 0.83, z), 0.2, 4, 8)
    sphere(m, white, (x, y + 0.72, z + 0.1), 0.19, 4, 8, squash=(1.0, 1.1, 0.8))
    cylinder(m, white, (x, y + 0.93, z), 0.22, 0.08, 8)
    cone(m, red, (x, y + 1.0, z), 0.19, 0.32, 8)
    sphere(m, white, (x + 0.02, y + 1.32, z - 0.02), 0.06, 2, 6)


def reindeer(m, at=(0, 0, 0), lead=False, flying=False, legs=''):
    x, y, z = at
    brown, antler = mat(BROWN), mat(ANTLER)
    # Body, neck, head; 1.6 at the shoulder.
    box(m, brown, (x, y + 1.2, z), (0.55, 0.6, 1.5))
    box(m, brown, (x, y + 1.55, z + 0.7), (0.35, 0.6, 0.3), rx=-30)
    box(m, brown, (x, y + 1.85, z + 0.95), (0.32, 0.3, 0.5))
    box(m, mat(WHITE), (x, y + 1.18, z - 0.78), (0.2, 0.2, 0.12))
    nose = mat(NOSE, glow=True) if lead else mat(BLACK)
    box(m, nose, (x, y + 1.82, z + 1.22), (0.12, 0.12, 0.08))
    for side in (-1, 1):
        box(m, antler, (x + side * 0.12, y + 2.15, z + 0.85), (0.05, 0.4, 0.05), rz=side * 25)
        box(m, antler, (x + side * 0.26, y + 2.33, z + 0.8), (0.25, 0.05, 0.05), rz=side * -20)
        box(m, antler, (x + side * 0.3, y + 2.42, z + 0.9), (0.05, 0.22, 0.05), rx=20)
        box(m, brown, (x + side * 0.2, y + 1.98, z + 0.8), (0.16, 0.06, 0.1))
    for dx, dz in ((-0.18, 0.55), (0.18, 0.55), (-0.18, -0.55), (0.18, -0.55)):
        if flying:
            box(m, brown, (x + dx, y + 0.85, z + dz + (0.25 if dz > 0 else -0.25)), (0.12, 0.6, 0.12),
                rx=(-60 if dz > 0 else 60))
        else:
            # A trot: each leg in step with the one across from it, a stride of 2.4 m.
            leg = m
            if legs:
                phase = 0.0 if (dx < 0) == (dz > 0) else 0.5
                leg = m.part(f'{legs}{"front" if dz > 0 else "back"}_{"left" if dx < 0 else "right"}',
                             (x + dx, y + 0.9, z + dz), 26, phase, 2.4)
            box(leg, brown, (x + dx, y + 0.45, z + dz), (0.12, 0.9, 0.12))
            box(leg, mat(BLACK), (x + dx, y + 0.04, z + dz), (0.14, 0.08, 0.16))


def sledge_body(m, at=(0, 0, 0), tinted=True):
    x, y, z = at
    body = mat(WHITE, tint=True) if tinted else mat(RED)
    white, gold = mat(WHITE), mat(GOLD)
    # Runners with their curled fronts.
    for side in (-0.7, 0.7):
        box(m, gold, (x + side, y + 0.06, z), (0.1, 0.1, 3.2))
        box(m, gold, (x + side, y + 0.3, z + 1.62), (0.1, 0.5, 0.1), rx=-20)
        box(m, gold, (x + side, y + 0.52, z + 1.45), (0.1, 0.1, 0.35))
        for sz in (-1.0, 0.0, 1.0):
            box(m, gold, (x + side, y + 0.25, z + sz), (0.08, 0.32, 0.08))
    # The body: a low front, a seat and a high back, white trim along the top.
    box(m, body, (x, y + 0.6, z - 0.1), (1.5, 0.45, 2.8))
    box(m, body, (x, y + 0.95, z - 1.2), (1.5, 0.4, 0.5))
    box(m, body, (x, y + 0.95, z + 1.1), (1.5, 0.3, 0.5), rx=-15)
    box(m, white, (x - 0.77, y + 0.86, z - 0.1), (0.06, 0.08, 2.8))
    box(m, white, (x + 0.77, y + 0.86, z - 0.1), (0.06, 0.08, 2.8))
    box(m, white, (x, y + 1.18, z - 1.2), (1.56, 0.08, 0.54))
    box(m, gold, (x - 0.78, y + 0.6, z - 0.1), (0.03, 0.12, 1.6))
    box(m, gold, (x + 0.78, y + 0.6, z - 0.1), (0.03, 0.12, 1.6))
    box(m, mat('#7A1418'), (x, y + 0.87, z - 0.35), (1.3, 0.08, 0.9))


def team(m, at=(0, 0, 0), pairs=1, flying=False):
    """Reindeer ahead of a sledge at `at`, in pairs, with their reins; on
    the ground their legs trot as the sledge goes."""
    x, y, z = at
    for p in range(pairs):
        for side in (-0.55, 0.55):
            name = '' if flying else f'deer{p}_{"left" if side < 0 else "right"}_'
            reindeer(m, (x + side, y, z + 3.0 + 2.2 * p), lead=(p == pairs - 1 and side < 0), flying=flying, legs=name)
    rein = mat('#5A2E14')
    length = 1.4 + 2.2 * (pairs - 1)
    for side in (-0.55, 0.55):
        box(m, rein, (x + side, y + 1.05, z + 1.6 + length / 2), (0.04, 0.04, length))
    box(m, mat(GOLD), (x, y + 1.05, z + 1.75), (1.2, 0.05, 0.05))


def model_santa():
    m = Model()
    santa(m)
    m.scale(0.87)  # 1.8 tall, with his hat
    return m


def model_santa_seated():
    m = Model()
    santa(m, (0, 0.78, -0.45), seated=True)
    return m


def model_reindeer():
    m = Model()
    reindeer(m, legs='leg_')
    return m


def model_sledge():
    m = Model()
    sledge_body(m)
    team(m, pairs=1)
    return m


def model_sledge_holly():
    """Holly Runner: a light two-seater, a sprig of holly on the curl."""
    m = Model()
    body, gold, green = mat(WHITE, tint=True), mat(GOLD), mat(TREE_LIGHT)
    for side in (-0.65, 0.65):
        box(m, gold, (side, 0.06, 0.1), (0.08, 0.08, 3.4))
        box(m, gold, (side, 0.35, 1.75), (0.08, 0.6, 0.08), rx=-30)
        box(m, gold, (side, 0.62, 1.55), (0.08, 0.08, 0.45))
        for sz in (-1.1, 0.0, 1.1):
            box(m, gold, (side, 0.22, sz), (0.06, 0.28, 0.06))
    box(m, body, (0, 0.5, -0.1), (1.3, 0.36, 2.6))
    box(m, body, (0, 0.8, -1.15), (1.3, 0.3, 0.35))
    box(m, mat(WHITE), (0, 0.98, -1.15), (1.36, 0.06, 0.4))
    box(m, mat('#7A1418'), (0, 0.7, -0.35), (1.1, 0.06, 0.9))
    # The holly: dark leaves and red berries over the front.
    box(m, green, (-0.15, 0.75, 1.25), (0.35, 0.06, 0.2), ry=30)
    box(m, green, (0.15, 0.75, 1.25), (0.35, 0.06, 0.2), ry=-30)
    sphere(m, mat(RED), (0, 0.8, 1.3), 0.09)
    sphere(m, mat(RED), (0.1, 0.8, 1.2), 0.08)
    team(m, pairs=1)
    return m


def model_sledge_glider():
    """Frost Glider: long and low, swept runners, built for speed."""
    m = Model()
    body, silver, ice = mat(WHITE, tint=True), mat('#C9D6E3'), mat(GLASS)
    for side in (-0.75, 0.75):
        box(m, silver, (side, 0.05, -0.1), (0.08, 0.08, 4.0))
        box(m, silver, (side, 0.3, 2.0), (0.08, 0.55, 0.08), rx=-45)
        box(m, silver, (side, 0.3, -2.05), (0.08, 0.45, 0.08), rx=40)
        for sz in (-1.4, -0.4, 0.6, 1.4):
            box(m, silver, (side, 0.2, sz), (0.06, 0.24, 0.06))
    # A low wedge of a body, with an ice-blue screen at the front.
    box(m, body, (0, 0.42, -0.3), (1.4, 0.3, 3.0))
    box(m, body, (0, 0.5, 1.35), (1.3, 0.2, 0.6), rx=-12)
    box(m, ice, (0, 0.78, 0.95), (1.2, 0.35, 0.05), rx=-25)
    box(m, body, (0, 0.68, -1.6), (1.4, 0.22, 0.45))
    box(m, silver, (0, 0.58, -0.3), (1.44, 0.05, 3.04))
    box(m, mat('#1B2A4A'), (0, 0.6, -0.55), (1.2, 0.06, 1.0))
    team(m, pairs=1)
    return m


def model_sledge_aurora():
    """Aurora Sleigh: a grand carriage sleigh with a tall scrolled back, gold
    trim, a lantern, and two pairs of reindeer."""
    m = Model()
    body, gold, white = mat(WHITE, tint=True), mat(GOLD), mat(WHITE)
    for side in (-0.8, 0.8):
        box(m, gold, (side, 0.07, 0), (0.12, 0.12, 3.6))
        box(m, gold, (side, 0.4, 1.85), (0.12, 0.7, 0.12), rx=-15)
        box(m, gold, (side, 0.75, 1.6), (0.12, 0.12, 0.5))
        sphere(m, gold, (side, 0.8, 1.35), 0.12)
        for sz in (-1.2, -0.4, 0.4, 1.2):
            box(m, gold, (side, 0.28, sz), (0.09, 0.36, 0.09))
    box(m, body, (0, 0.68, -0.1), (1.7, 0.5, 3.0))
    box(m, body, (0, 1.25, -1.35), (1.7, 0.9, 0.45))
    box(m, body, (0, 1.1, 1.2), (1.7, 0.35, 0.5), rx=-20)
    box(m, gold, (0, 1.72, -1.35), (1.76, 0.1, 0.5))
    sphere(m, gold, (-0.85, 1.8, -1.35), 0.14)
    sphere(m, gold, (0.85, 1.8, -1.35), 0.14)
    box(m, white, (-0.87, 0.95, -0.1), (0.06, 0.08, 3.0))
    box(m, white, (0.87, 0.95, -0.1), (0.06, 0.08, 3.0))
    box(m, gold, (-0.87, 0.68, -0.1), (0.04, 0.14, 2.2))
    box(m, gold, (0.87, 0.68, -0.1), (0.04, 0.14, 2.2))
    box(m, mat('#4A1A6B'), (0, 0.96, -0.4), (1.5, 0.1, 1.4))
    # A lantern on a post at the front corner.
    box(m, gold, (0.85, 1.35, 1.0), (0.05, 0.8, 0.05))
    box(m, mat(WARM, glow=True), (0.85, 1.8, 1.0), (0.2, 0.25, 0.2))
    team(m, pairs=2)
    return m


def model_flying_sleigh():
    m = Model()
    sledge_body(m, tinted=False)
    santa(m, (0, 0.78, -0.45), seated=True)
    box(m, mat('#3A6FD8'), (0, 1.2, -1.0), (0.6, 0.5, 0.5))
    box(m, mat(GOLD), (0, 1.2, -1.0), (0.62, 0.08, 0.52))
    team(m, (0, 0.5, 0), pairs=2, flying=True)
    return m


def model_flying_sleigh_landed():
    """The flying sleigh as Santa left it to walk the gift to the door: no driver."""
    m = Model()
    sledge_body(m, tinted=False)
    box(m, mat('#3A6FD8'), (0, 1.2, -1.0), (0.6, 0.5, 0.5))
    box(m, mat(GOLD), (0, 1.2, -1.0), (0.62, 0.08, 0.52))
    team(m, (0, 0.5, 0), pairs=2, flying=True)
    return m


def model_truck():
    m = Model()
    body, white, gold, black = mat(WHITE, tint=True), mat(WHITE), mat(GOLD), mat(BLACK)
    # Cab at the front (z +), box behind; 6 long, 2.5 wide.
    box(m, body, (0, 1.35, 2.05), (2.4, 1.9, 1.7))
    box(m, mat(GLASS, glow=False), (0, 1.75, 2.92), (2.1, 0.8, 0.05))
    box(m, mat(GLASS), (-1.21, 1.75, 2.15), (0.04, 0.7, 1.0))
    box(m, mat(GLASS), (1.21, 1.75, 2.15), (0.04, 0.7, 1.0))
    box(m, body, (0, 0.75, 2.6), (2.45, 0.7, 0.9))
    box(m, white, (0, 1.55, -0.9), (2.5, 2.5, 4.2))
    box(m, body, (0, 1.55, -0.9), (2.54, 0.5, 4.24))
    box(m, gold, (0, 2.0, -0.9), (2.56, 0.08, 4.26))
    box(m, gold, (0, 1.1, -0.9), (2.56, 0.08, 4.26))
    box(m, mat(DARK), (0, 0.45, 0.0), (2.2, 0.3, 5.8))
    box(m, mat(SNOW), (0, 2.86, -0.9), (2.4, 0.12, 4.0))
    for z in (2.1, -0.5, -2.2):
        for side in (-1.15, 1.15):
            cylinder(m, black, (side - 0.15 * (1 if side > 0 else -1), 0.5, z), 0.5, 0.3, 10, rz=90)
    for side in (-0.85, 0.85):
        box(m, mat(WARM, glow=True), (side, 0.85, 3.06), (0.35, 0.22, 0.05))
        box(m, mat(NOSE, glow=True), (side * 1.2, 0.7, -3.02), (0.2, 0.16, 0.04))
    cylinder(m, mat(STONE), (0.7, 0.45, -2.9), 0.07, 0.3, 6, rx=-90)  # the exhaust pipe
    return m


def model_gift():
    m = Model()
    paper, ribbon = mat(WHITE, tint=True), mat(GOLD)
    box(m, paper, (0, 0.45, 0), (0.9, 0.9, 0.9))
    box(m, ribbon, (0, 0.45, 0), (0.92, 0.92, 0.16))
    box(m, ribbon, (0, 0.45, 0), (0.16, 0.92, 0.92))
    box(m, ribbon, (-0.12, 0.98, 0), (0.22, 0.14, 0.1), rz=30)
    box(m, ribbon, (0.12, 0.98, 0), (0.22, 0.14, 0.1), rz=-30)
    return m


def model_gift_pile():
    """The pickup: a stack of presents on a sledge-board, a lantern beside it."""
    m = Model()
    box(m, mat(WOOD), (0, 0.1, 0), (3.2, 0.2, 2.2))
    for (x, z, s, paper, ribbon) in ((-0.8, 0.2, 1.1, RED, GOLD), (0.55, -0.3, 1.2, '#2E9E5B', RED),
                                      (0.6, 0.7, 0.7, '#3A6FD8', WHITE), (-0.6, -0.7, 0.8, GOLD, RED)):
        box(m, mat(paper), (x, 0.2 + s / 2, z), (s, s, s))
        box(m, mat(ribbon), (x, 0.2 + s / 2, z), (s + 0.02, s + 0.02, 0.14))
        box(m, mat(ribbon), (x, 0.2 + s / 2, z), (0.14, s + 0.02, s + 0.02))
    box(m, mat(GOLD), (-0.2, 1.7, 0.1), (0.7, 0.7, 0.7), ry=25)
    box(m, mat(RED), (-0.2, 1.7, 0.1), (0.72, 0.72, 0.12), ry=25)
    box(m, mat(DARK), (1.9, 0.9, 0.9), (0.1, 1.8, 0.1))
    box(m, mat(WARM, glow=True), (1.9, 1.95, 0.9), (0.3, 0.35, 0.3))
    return m


def model_coin():
    """Upright, centred on its origin: a coin floats where its object is, and turns about its middle."""
    m = Model()
    cylinder(m, mat(COIN_RIM), (0, 0, -0.06), 0.4, 0.12, 14, rx=90)
    cylinder(m, mat(COIN), (0, 0, -0.075), 0.3, 0.15, 14, rx=90)
    box(m, mat(COIN_RIM), (0, 0, 0), (0.08, 0.34, 0.17))
    return m


def house(m, width=7.0, depth=6.0, height=4.2, door=True, wreath=False):
    wall = mat(WHITE, tint=True)
    box(m, wall, (0, height / 2, 0), (width, height, depth))
    gable(m, wall, (0, height, 0), width, depth, 0)
    roof_h = 2.6
    m2 = mat(ROOF)
    hw, hd = width / 2, depth / 2
    # Walls up to the ridge at the ends, a roof in snow, a chimney.
    m.tri(wall, (-hw, height, -hd), (-hw, height, hd), (-hw, height + roof_h, 0))
    m.tri(wall, (hw, height, -hd), (hw, height + roof_h, 0), (hw, height, hd))
    roof(m, m2, (0, height, 0), width, depth, roof_h)
    roof(m, mat(SNOW), (0, height + 0.12, 0), width * 0.96, depth * 0.92, roof_h)
    box(m, mat(STONE), (width * 0.28, height + roof_h * 0.75, -depth * 0.18), (0.7, 2.0, 0.7))
    box(m, mat(SNOW), (width * 0.28, height + roof_h * 0.75 + 1.02, -depth * 0.18), (0.8, 0.12, 0.8))
    glow = mat(WARM, glow=True)
    frame = mat(WHITE)
    front = depth / 2 + 0.03
    for wx in (-width * 0.3, width * 0.3):
        box(m, frame, (wx, height * 0.55, front), (1.3, 1.2, 0.04))
        box(m, glow, (wx, height * 0.55, front + 0.02), (1.1, 1.0, 0.04))
    for wz in (-depth * 0.2, depth * 0.2):
        for side in (-1, 1):
            box(m, glow, (side * (width / 2 + 0.03), height * 0.55, wz), (0.04, 0.9, 0.8))
    for wx in (-width * 0.3, width * 0.3):
        box(m, glow, (wx, height * 0.55, -front), (1.0, 0.9, 0.04))
    if door:
        box(m, mat('#5A2E14'), (0, 1.05, front), (1.1, 2.1, 0.06))
        box(m, mat(GOLD), (0.35, 1.0, front + 0.05), (0.08, 0.08, 0.04))
        box(m, mat(SNOW), (0, 0.08, front + 0.6), (2.0, 0.16, 1.2))
        if wreath:
            cylinder(m, mat(TREE_LIGHT), (0, 1.55, front + 0.05), 0.3, 0.08, 10, rx=90, top=0.3)
            box(m, mat(RED), (0, 1.3, front + 0.12), (0.15, 0.12, 0.06))
            box(m, mat(WARM, glow=True), (0.9, 2.3, front + 0.1), (0.25, 0.3, 0.2))


def model_house():
    m = Model()
    house(m)
    return m


def model_delivery_house():
    m = Model()
    house(m, width=8.0, depth=6.5, height=4.6, wreath=True)
    return m


def model_tree():
    m = Model()
    cylinder(m, mat(WOOD), (0, 0, 0), 0.22, 1.2, 6)
    green, light, snow = mat(TREE_DARK), mat(TREE_LIGHT), mat(SNOW)
    for i, (y, r, h) in enumerate(((0.9, 1.9, 2.4), (2.2, 1.5, 2.1), (3.4, 1.05, 1.9), (4.5, 0.65, 1.5))):
        cone(m, green if i % 2 == 0 else light, (0, y, 0), r, h, 7, phase=0.5 * i)
        cone(m, snow, (0, y + h * 0.62, 0), r * 0.42, h * 0.4, 7, phase=0.5 * i)
    return m


def model_street_lamp():
    m = Model()
    dark = mat(DARK)
    cylinder(m, dark, (0, 0, 0), 0.16, 0.3, 6)
    cylinder(m, dark, (0, 0.3, 0), 0.07, 3.9, 6)
    box(m, dark, (0, 4.2, 0), (0.5, 0.08, 0.5))
    box(m, mat(WARM, glow=True), (0, 4.45, 0), (0.34, 0.44, 0.34))
    cone(m, dark, (0, 4.68, 0), 0.36, 0.3, 4, phase=0.5)
    box(m, mat(SNOW), (0, 4.28, 0), (0.52, 0.04, 0.52))
    return m


def model_snowman():
    m = Model()
    snow = mat(SNOW)
    sphere(m, snow, (0, 0.55, 0), 0.6, 4, 8)
    sphere(m, snow, (0, 1.38, 0), 0.42, 4, 8)
    sphere(m, snow, (0, 1.98, 0), 0.3, 4, 8)
    cone(m, mat('#F07C1A'), (0, 1.98, 0.26), 0.06, 0.01, 4)
    box(m, mat('#F07C1A'), (0, 1.98, 0.38), (0.07, 0.07, 0.25))
    cylinder(m, mat(BLACK), (0, 2.22, 0), 0.26, 0.05, 8)
    cylinder(m, mat(BLACK), (0, 2.25, 0), 0.17, 0.3, 8)
    box(m, mat(RED), (0, 1.72, 0), (0.6, 0.1, 0.55))
    return m


def model_fence():
    """Four metres of picket fence along x."""
    m = Model()
    wood = mat('#C9A77C')
    for i in range(5):
        box(m, wood, (-1.8 + 0.9 * i, 0.5, 0), (0.12, 1.0, 0.08))
    box(m, wood, (0, 0.35, 0), (4.0, 0.1, 0.06))
    box(m, wood, (0, 0.75, 0), (4.0, 0.1, 0.06))
    box(m, mat(SNOW), (0, 1.02, 0), (4.0, 0.05, 0.12))
    return m


def arch(m, width, height, post, beam):
    for side in (-1, 1):
        box(m, post, (side * width / 2, height / 2, 0), (0.4, height, 0.4))
    box(m, beam, (0, height + 0.3, 0), (width + 0.8, 0.6, 0.6))
    box(m, mat(SNOW), (0, height + 0.65, 0), (width + 0.8, 0.1, 0.6))


def model_deer_change():
    m = Model()
    arch(m, 10.5, 4.2, mat(WOOD), mat(WOOD))
    box(m, mat('#2E9E5B'), (0, 4.5, 0.32), (4.0, 0.9, 0.05))
    box(m, mat(WARM, glow=True), (-5.25, 4.6, 0.35), (0.3, 0.3, 0.3))
    box(m, mat(WARM, glow=True), (5.25, 4.6, 0.35), (0.3, 0.3, 0.3))
    for x in (-7.2, 7.5):
        box(m, mat(GOLD), (x, 0.4, 1.5), (1.2, 0.8, 0.8))
    reindeer(m, (-7.4, 0, -1.2))
    return m


def model_car_wash():
    m = Model()
    arch(m, 10.0, 4.6, mat('#3A6FD8'), mat('#3A6FD8'))
    for side in (-1, 1):
        cylinder(m, mat('#1FB5A8'), (side * 4.3, 0.3, 0), 0.5, 3.8, 8)
    box(m, mat(WARM, glow=True), (0, 4.9, 0.32), (3.0, 0.6, 0.05))
    return m


def model_fuel_stop():
    m = Model()
    box(m, mat(WHITE), (0, 5.0, 0), (12.0, 0.5, 7.0))
    box(m, mat(RED), (0, 4.75, 0), (12.1, 0.1, 7.1))
    box(m, mat(SNOW), (0, 5.3, 0), (11.8, 0.12, 6.8))
    for x in (-5.5, 5.5):
        for z in (-3.0, 3.0):
            box(m, mat(WHITE), (x, 2.4, z), (0.35, 4.8, 0.35))
    for x in (-6.8, 6.8):
        box(m, mat(RED), (x, 0.8, 0), (0.9, 1.6, 0.6))
        box(m, mat(WARM, glow=True), (x, 1.3, 0.31), (0.6, 0.3, 0.02))
    box(m, mat(WARM, glow=True), (0, 4.65, 0), (8.0, 0.05, 4.0))
    return m


def model_road_stop():
    m = Model()
    arch(m, 10.0, 4.0, mat(WHITE), mat(RED))
    box(m, mat(WARM, glow=True), (0, 4.3, 0.32), (3.6, 0.5, 0.05))
    return m


def small_person(m, coat, hat):
    box(m, mat(BLACK), (-0.1, 0.08, 0.03), (0.14, 0.16, 0.22))
    box(m, mat(BLACK), (0.1, 0.08, 0.03), (0.14, 0.16, 0.22))
    cylinder(m, mat(coat), (0, 0.16, 0), 0.24, 0.5, 8, top=0.18)
    box(m, mat(coat), (-0.27, 0.45, 0), (0.1, 0.3, 0.1), rz=-15)
    box(m, mat(coat), (0.27, 0.45, 0), (0.1, 0.3, 0.1), rz=15)
    sphere(m, mat(SKIN), (0, 0.82, 0), 0.15, 4, 8)
    cone(m, mat(hat), (0, 0.92, 0), 0.15, 0.35, 8)
    sphere(m, mat(WHITE), (0, 1.27, 0), 0.05, 2, 6)


def model_child():
    m = Model()
    small_person(m, '#3A6FD8', RED)
    return m


def model_elf():
    m = Model()
    small_person(m, '#2E9E5B', RED)
    box(m, mat(GOLD), (0, 0.52, 0.16), (0.3, 0.06, 0.1))
    return m


def model_arrow():
    """The route marker: a chevron pointing along z, standing up."""
    m = Model()
    orange = mat('#F07C1A', glow=True)
    box(m, orange, (-0.55, 0, 0.2), (0.45, 0.35, 1.8), ry=-40)
    box(m, orange, (0.55, 0, 0.2), (0.45, 0.35, 1.8), ry=40)
    return m


# ---- landmarks: what a level is remembered by ----------------------------
# Each stands on y = 0 facing +z (its front to the road it stands beside).

def model_church():
    """A nave with a bell tower and spire at its front, the bell lit."""
    m = Model()
    wall, snow = mat('#D8CFC0'), mat(SNOW)
    box(m, wall, (0, 3.0, -3.0), (7.0, 6.0, 12.0))
    m.tri(wall, (-3.5, 6, -9), (-3.5, 6, 3), (-3.5, 9, -3))
    m.tri(wall, (3.5, 6, -9), (3.5, 9, -3), (3.5, 6, 3))
    roof(m, mat(ROOF), (0, 6, -3), 12.0, 7.0, 3.0)  # ridge along the nave
    for z in (-7.5, -4.5, -1.5, 1.5):
        for side in (-1, 1):
            box(m, mat(WARM, glow=True), (side * 3.53, 3.4, z), (0.04, 2.2, 0.9))
    box(m, mat(STONE), (0, 6.5, 4.6), (3.6, 13.0, 3.6))
    box(m, mat(DARK), (0, 10.6, 4.6), (3.7, 2.0, 2.2))
    box(m, mat(DARK), (0, 10.6, 4.6), (2.2, 2.0, 3.7))
    cylinder(m, mat(GOLD, glow=True), (0, 9.9, 4.6), 0.6, 1.2, 8, top=0.25)
    box(m, snow, (0, 13.05, 4.6), (3.8, 0.14, 3.8))
    cone(m, mat(ROOF), (0, 13.1, 4.6), 2.3, 6.0, 4, phase=0.5)
    box(m, mat(GOLD), (0, 19.6, 4.6), (0.12, 1.2, 0.12))
    box(m, mat(GOLD), (0, 19.7, 4.6), (0.7, 0.12, 0.12))
    box(m, mat('#5A2E14'), (0, 1.3, 6.43), (1.6, 2.6, 0.06))
    box(m, mat(WARM, glow=True), (0, 3.4, 6.43), (0.9, 0.9, 0.04))
    box(m, snow, (0, 0.08, 7.4), (3.0, 0.16, 1.6))
    return m


def model_clock_tower():
    """A square tower with a lit clock face on each side."""
    m = Model()
    box(m, mat('#B8A48C'), (0, 7.0, 0), (4.0, 14.0, 4.0))
    box(m, mat(STONE), (0, 0.5, 0), (4.6, 1.0, 4.6))
    for ry in (0, 90, 180, 270):
        face = place([(0, 11.0, 2.04)], (0, 0, 0), ry=ry)[0]
        cylinder(m, mat(WARM, glow=True), face, 1.3, 0.08, 12, rx=90, ry=ry)
        hand = place([(0, 11.4, 2.14)], (0, 0, 0), ry=ry)[0]
        box(m, mat(BLACK), hand, (0.12, 0.9, 0.05), ry=ry)
    roof(m, mat(ROOF), (0, 14, 0), 4.0, 4.0, 3.0)
    roof(m, mat(SNOW), (0, 14.12, 0), 3.8, 3.7, 3.0)
    box(m, mat('#5A2E14'), (0, 1.6, 2.03), (1.4, 2.2, 0.06))
    return m


def model_great_tree():
    """The town square's great fir, hung with lights and a star."""
    m = Model()
    cylinder(m, mat(WOOD), (0, 0, 0), 0.6, 2.4, 8)
    box(m, mat(RED), (0, 0.4, 0), (2.6, 0.8, 2.6))
    layers = ((1.8, 5.2, 5.0), (4.4, 4.2, 4.6), (7.0, 3.1, 4.0), (9.4, 2.0, 3.4), (11.6, 1.1, 2.6))
    for i, (y, r, h) in enumerate(layers):
        cone(m, mat(TREE_DARK if i % 2 == 0 else TREE_LIGHT), (0, y, 0), r, h, 9, phase=0.5 * i)
        for k in range(9):
            a = 2 * math.pi * (k + 0.5 * i) / 9
            colour = (WARM, RED, GOLD, '#7FD3FF')[(k + i) % 4]
            sphere(m, mat(colour, glow=True), (r * 0.8 * math.cos(a), y + 0.5, r * 0.8 * math.sin(a)), 0.22, 2, 4)
    sphere(m, mat(GOLD, glow=True), (0, 14.6, 0), 0.7, 2, 5, squash=(1.0, 1.2, 0.4))
    return m


def model_market_stall():
    """A wooden stall under a striped awning, lit inside."""
    m = Model()
    wood = mat(WOOD)
    for x in (-1.6, 1.6):
        for z in (-1.0, 1.0):
            box(m, wood, (x, 1.3, z), (0.15, 2.6, 0.15))
    box(m, wood, (0, 0.5, 0.6), (3.4, 1.0, 0.9))
    box(m, mat(WARM, glow=True), (0, 1.05, 0.6), (3.0, 0.1, 0.7))
    for i in range(6):
        box(m, mat(RED if i % 2 == 0 else WHITE), (-1.5 + 0.6 * i, 2.75, 0), (0.6, 0.12, 2.6), rx=-12)
    box(m, mat(SNOW), (0, 2.95, 0), (3.6, 0.08, 2.4), rx=-12)
    for x in (-1.0, 0.0, 1.0):
        box(m, mat(GOLD), (x, 1.25, 0.7), (0.4, 0.35, 0.35))
    return m


def model_frozen_pond():
    """Ice in a ring of snow, twelve metres across, with three skaters."""
    m = Model()
    cylinder(m, mat(SNOW), (0, 0, 0), 7.2, 0.18, 20)
    cylinder(m, mat('#BFE3F5'), (0, 0.02, 0), 6.4, 0.2, 20)
    for (x, z, coat, hat) in ((-2.5, 1.0, RED, WHITE), (1.8, -2.0, '#3A6FD8', RED), (2.4, 2.6, '#2E9E5B', GOLD)):
        p = Model()
        small_person(p, coat, hat)
        for material, tris in p.groups.items():
            for (q, n) in tris:
                m.groups.setdefault(material, []).append(((q[0] * 1.5 + x, q[1] * 1.5 + 0.2, q[2] * 1.5 + z), n))
    for a in range(0, 360, 45):
        x, z = 6.9 * math.cos(math.radians(a)), 6.9 * math.sin(math.radians(a))
        box(m, mat(WOOD), (x, 0.5, z), (0.15, 1.0, 0.15))
        box(m, mat(WARM, glow=True), (x, 1.05, z), (0.25, 0.25, 0.25))
    return m


def model_station():
    """A station building on its platform, a train waiting at it (along x)."""
    m = Model()
    box(m, mat(STONE), (0, 0.5, 0), (24.0, 1.0, 4.0))
    box(m, mat('#A0522D'), (0, 3.0, -4.0), (12.0, 5.0, 4.0))
    roof(m, mat(ROOF), (0, 5.5, -4.0), 12.0, 4.0, 2.0)
    roof(m, mat(SNOW), (0, 5.62, -4.0), 11.6, 3.8, 2.0)
    for x in (-4.0, -1.5, 1.5, 4.0):
        box(m, mat(WARM, glow=True), (x, 3.2, -1.97), (1.2, 1.6, 0.04))
    box(m, mat(WHITE), (0, 5.0, -1.9), (4.0, 0.8, 0.1))
    cylinder(m, mat(WARM, glow=True), (0, 4.5, -1.8), 0.5, 0.06, 10, rx=90)
    # The train on its rails beside the platform.
    for z in (3.2, 4.8):
        box(m, mat(DARK), (0, 0.06, z), (30.0, 0.12, 0.15))
    box(m, mat('#1F5E3B'), (-7.0, 1.9, 4.0), (8.0, 2.4, 2.6))
    cylinder(m, mat('#1F5E3B'), (-11.0, 1.9, 4.0), 1.2, 4.0, 10, rz=-90)
    cylinder(m, mat(BLACK), (-13.0, 3.0, 4.0), 0.35, 1.4, 8)
    box(m, mat(RED), (-15.1, 0.9, 4.0), (0.3, 0.6, 2.6))
    box(m, mat(WARM, glow=True), (-15.05, 2.0, 4.0), (0.1, 0.5, 0.5))
    for i, colour in enumerate((RED, '#3A6FD8')):
        x = 2.0 + 8.5 * i
        box(m, mat(colour), (x, 1.9, 4.0), (7.6, 2.6, 2.6))
        box(m, mat(SNOW), (x, 3.25, 4.0), (7.6, 0.12, 2.6))
        for wx in (-2.4, 0.0, 2.4):
            box(m, mat(WARM, glow=True), (x + wx, 2.3, 2.68), (1.4, 0.9, 0.04))
    for x in range(-14, 14, 3):
        cylinder(m, mat(BLACK), (x, 0.5, 2.9), 0.5, 0.2, 8, rx=90)
        cylinder(m, mat(BLACK), (x, 0.5, 5.3), 0.5, 0.2, 8, rx=90)
    return m


def model_lighthouse():
    """A red and white striped tower with its light and a balcony."""
    m = Model()
    cylinder(m, mat(STONE), (0, 0, 0), 3.2, 1.2, 10)
    for i in range(6):
        cylinder(m, mat(RED if i % 2 == 0 else WHITE), (0, 1.2 + 2.2 * i, 0), 2.2 - 0.12 * i, 2.2, 10,
                 top=2.2 - 0.12 * (i + 1))
    cylinder(m, mat(DARK), (0, 14.4, 0), 2.2, 0.3, 10)
    cylinder(m, mat(WARM, glow=True), (0, 14.7, 0), 1.1, 1.8, 8)
    cone(m, mat(RED), (0, 16.5, 0), 1.5, 1.6, 8)
    box(m, mat('#5A2E14'), (0, 1.2, 2.95), (1.0, 2.0, 0.1))
    return m


def model_boat():
    """A fishing boat, bow along +z, lit in its wheelhouse."""
    m = Model()
    hull = [(-1.6, 0.2, -4.0), (1.6, 0.2, -4.0), (1.8, 1.6, -4.2), (-1.8, 1.6, -4.2)]
    bow_lo, bow_hi = (0, 0.2, 4.0), (0, 1.8, 4.8)
    m.quad(mat('#3A6FD8'), *hull)
    for side in (-1, 1):
        a, b = (side * 1.6, 0.2, -4.0), (side * 1.8, 1.6, -4.2)
        m.quad(mat('#3A6FD8'), a, bow_lo, bow_hi, b)
    m.tri(mat(WOOD), (-1.8, 1.6, -4.2), (1.8, 1.6, -4.2), bow_hi)
    box(m, mat(WHITE), (0, 2.6, -1.8), (2.2, 2.0, 2.0))
    box(m, mat(WARM, glow=True), (0, 2.9, -0.78), (1.6, 0.7, 0.04))
    box(m, mat(RED), (0, 3.7, -1.8), (2.4, 0.2, 2.2))
    cylinder(m, mat(WOOD), (0, 1.6, 1.2), 0.1, 5.0, 6)
    cylinder(m, mat('#BFE3F5'), (0, 0, 0), 6.0, 0.15, 16)
    return m


def model_bridge():
    """A stone bridge arched over a frozen river, its road along z."""
    m = Model()
    box(m, mat('#BFE3F5'), (0, 0.05, 0), (30.0, 0.1, 12.0))
    for side in (-1, 1):
        box(m, mat(SNOW), (side * 15.5, 0.3, 0), (2.0, 0.6, 12.4))
    stone, snow, hw = mat(STONE), mat(SNOW), 4.6
    steps = 10
    deck = [(-7.5 + 15.0 * i / steps) for i in range(steps + 1)]
    top = [2.4 * (1 - (z / 7.5) ** 2) + 0.5 for z in deck]  # the road over the hump
    under = [max(0.0, 2.0 * (1 - (z / 5.0) ** 2)) for z in deck]  # the arch over the ice
    for i in range(steps):
        z0, z1, y0, y1, u0, u1 = deck[i], deck[i + 1], top[i], top[i + 1], under[i], under[i + 1]
        m.quad(snow, (-hw, y0, z0), (-hw, y1, z1), (hw, y1, z1), (hw, y0, z0))
        m.quad(stone, (hw, u0, z0), (hw, u1, z1), (-hw, u1, z1), (-hw, u0, z0))
        for side in (-1, 1):
            x = side * hw
            m.quad(stone, (x, u0, z0), (x, y0, z0), (x, y1, z1), (x, u1, z1))
            # The parapet along the edge, its cap in snow.
            px = side * (hw - 0.2)
            m.quad(stone, (side * hw, y0, z0), (side * hw, y0 + 1.0, z0), (side * hw, y1 + 1.0, z1), (side * hw, y1, z1))
            m.quad(stone, (px - side * 0.2, y0, z0), (px - side * 0.2, y1, z1), (px - side * 0.2, y1 + 1.0, z1),
                   (px - side * 0.2, y0 + 1.0, z0))
            m.quad(snow, (side * hw, y0 + 1.0, z0), (px - side * 0.2, y0 + 1.0, z0), (px - side * 0.2, y1 + 1.0, z1),
                   (side * hw, y1 + 1.0, z1))
    for z in (-7.5, 7.5):
        for side in (-1, 1):
            box(m, mat(STONE), (side * 4.4, 1.0, z), (0.6, 2.0, 0.6))
            box(m, mat(WARM, glow=True), (side * 4.4, 2.2, z), (0.4, 0.4, 0.4))
    return m


def model_jetty():
    """Planks on posts out over the ice, a lantern at the end."""
    m = Model()
    box(m, mat('#BFE3F5'), (0, 0.04, 6.0), (14.0, 0.08, 14.0))
    box(m, mat(WOOD), (0, 1.0, 4.0), (3.0, 0.2, 12.0))
    for z in (-1.0, 3.0, 7.0, 9.8):
        for side in (-1, 1):
            box(m, mat('#5A3A22'), (side * 1.3, 0.5, z), (0.25, 1.0, 0.25))
    box(m, mat(SNOW), (0, 1.13, 4.0), (2.8, 0.06, 11.6))
    cylinder(m, mat(DARK), (1.3, 1.1, 9.8), 0.08, 2.0, 6)
    box(m, mat(WARM, glow=True), (1.3, 3.2, 9.8), (0.35, 0.45, 0.35))
    return m


def model_ski_lift():
    """A snowy hill with a lift climbing it: pylons, the cable, chairs, a hut at the top."""
    m = Model()
    cone(m, mat(SNOW), (0, 0, -10), 16.0, 14.0, 10)
    for i in range(4):
        z = 6 - 5.5 * i
        y = 3.5 * i
        box(m, mat(DARK), (3.0, y + 3.0, z), (0.35, 6.0, 0.35))
        box(m, mat(DARK), (3.0, y + 6.0, z), (2.4, 0.25, 0.25))
        box(m, mat(RED), (3.8, y + 4.8, z - 2.7), (0.9, 0.5, 0.7))
    box(m, mat(BLACK), (3.0, 6.0 + 5.25, -2.25), (0.06, 0.06, 17.0), rx=-32.5)
    box(m, mat(WOOD), (0, 13.8, -12), (4.0, 3.0, 3.6))
    roof(m, mat(ROOF), (0, 15.3, -12), 4.0, 3.6, 1.6)
    box(m, mat(WARM, glow=True), (0, 14.0, -10.18), (1.2, 1.0, 0.04))
    for x, z in ((-5, 2), (-7, -4), (6, -8)):
        cone(m, mat(TREE_DARK), (x, 0.6 + max(0.0, (10 - z) * 0.4), z), 1.2, 3.0, 7)
    return m


def model_toy_factory():
    """Santa's toy factory: a long hall with a saw-tooth roof, a big chimney, a lit gift over the door."""
    m = Model()
    wall = mat('#B03A2E')
    box(m, wall, (0, 3.5, -4.0), (18.0, 7.0, 10.0))
    for i in range(4):
        x = -6.75 + 4.5 * i
        m.quad(mat(ROOF), (x - 2.25, 7, 1), (x + 2.25, 7, 1), (x + 2.25, 9.5, -4), (x - 2.25, 9.5, -4))
        m.quad(mat(WARM, glow=True), (x + 2.25, 7, -9), (x - 2.25, 7, -9), (x - 2.25, 9.5, -4), (x + 2.25, 9.5, -4))
        m.tri(wall, (x - 2.25, 7, 1), (x - 2.25, 9.5, -4), (x - 2.25, 7, -9))
        m.tri(wall, (x + 2.25, 7, 1), (x + 2.25, 7, -9), (x + 2.25, 9.5, -4))
        box(m, mat(WARM, glow=True), (x, 3.6, 1.03), (2.6, 2.2, 0.04))
    cylinder(m, mat(STONE), (7.0, 7.0, -7.0), 0.9, 6.0, 8)
    box(m, mat('#2E9E5B'), (0, 1.8, 1.05), (3.0, 3.6, 0.08))
    box(m, mat(GOLD, glow=True), (0, 5.4, 1.2), (1.6, 1.4, 0.3))
    box(m, mat(RED, glow=True), (0, 5.4, 1.4), (0.3, 1.45, 0.04))
    box(m, mat(SNOW), (0, 0.08, 2.4), (4.0, 0.16, 2.6))
    return m


def model_windmill():
    """A farm's windmill: a round tower, a cap and four sails."""
    m = Model()
    cylinder(m, mat(WHITE), (0, 0, 0), 2.6, 9.0, 10, top=1.7)
    cone(m, mat(ROOF), (0, 9.0, 0), 2.1, 2.4, 10)
    box(m, mat(WARM, glow=True), (0, 4.0, 2.3), (0.8, 1.0, 0.04))
    box(m, mat('#5A2E14'), (0, 1.1, 2.55), (1.0, 2.2, 0.06))
    for a in (15, 105, 195, 285):
        box(m, mat(WOOD), (0, 8.6, 2.3), (0.3, 0.3, 0.3))
        tip = rotate((0, 3.5, 0), rz=a)
        box(m, mat('#E8DCC4'), (tip[0], 8.6 + tip[1], 2.45), (1.1, 6.0, 0.08), rz=a)
    return m


def model_igloo():
    """A dome of snow blocks with a lit doorway."""
    m = Model()
    sphere(m, mat(SNOW), (0, 0, 0), 3.0, 6, 12, squash=(1.0, 0.8, 1.0))
    box(m, mat(SNOW), (0, 0.8, 3.0), (1.8, 1.6, 1.8))
    box(m, mat(WARM, glow=True), (0, 0.7, 3.92), (1.0, 1.2, 0.04))
    return m


def model_red_door():
    """A red door to set over a house's own, for the house the text calls by its door."""
    m = Model()
    box(m, mat(RED), (0, 1.05, 0), (1.2, 2.2, 0.08))
    box(m, mat(GOLD), (0.35, 1.0, 0.06), (0.08, 0.08, 0.04))
    return m


MODELS = {
    'santa': model_santa, 'santa_seated': model_santa_seated, 'reindeer': model_reindeer,
    'sledge': model_sledge, 'sledge_holly': model_sledge_holly, 'sledge_glider': model_sledge_glider,
    'sledge_aurora': model_sledge_aurora, 'flying_sleigh': model_flying_sleigh, 'flying_sleigh_landed': model_flying_sleigh_landed, 'truck': model_truck,
    'gift': model_gift, 'gift_pile': model_gift_pile, 'coin': model_coin,
    'house': model_house, 'delivery_house': model_delivery_house, 'tree': model_tree,
    'street_lamp': model_street_lamp, 'snowman': model_snowman, 'fence': model_fence,
    'deer_change': model_deer_change, 'car_wash': model_car_wash, 'fuel_stop': model_fuel_stop,
    'road_stop': model_road_stop, 'child': model_child, 'elf': model_elf, 'arrow': model_arrow,
    'church': model_church, 'clock_tower': model_clock_tower, 'great_tree': model_great_tree,
    'market_stall': model_market_stall, 'frozen_pond': model_frozen_pond, 'station': model_station,
    'lighthouse': model_lighthouse, 'boat': model_boat, 'bridge': model_bridge, 'jetty': model_jetty,
    'ski_lift': model_ski_lift, 'toy_factory': model_toy_factory, 'windmill': model_windmill,
    'igloo': model_igloo, 'red_door': model_red_door,
}


# ---- writing glTF ---------------------------------------------------------

def glb(model):
    buffer = bytearray()
    views, accessors, materials = [], [], []

    def add_view(data, target):
        while len(buffer) % 4:
            buffer.append(0)
        views.append({'buffer': 0, 'byteOffset': len(buffer), 'byteLength': len(data), 'target': target})
        buffer.extend(data)
        return len(views) - 1

    def primitives_of(groups, offset):
        primitives = []
        for (colour, tint, glow), tris in sorted(groups.items()):
            # Each distinct (position, normal) once; glTF's x is the game's -x.
            index_of, positions, normals, indices = {}, [], [], []
            for p, n in tris:
                q = (p[0] - offset[0], p[1] - offset[1], p[2] - offset[2])
                key = (round(-q[0], 5), round(q[1], 5), round(q[2], 5), round(-n[0], 4), round(n[1], 4), round(n[2], 4))
                if key not in index_of:
                    index_of[key] = len(positions)
                    positions.append(key[:3])
                    normals.append(key[3:])
                indices.append(index_of[key])
            # Mirroring x turns the faces inside out: put the winding back.
            for i in range(0, len(indices), 3):
                indices[i + 1], indices[i + 2] = indices[i + 2], indices[i + 1]
            pv = add_view(b''.join(struct.pack('<3f', *p) for p in positions), 34962)
            nv = add_view(b''.join(struct.pack('<3f', *n) for n in normals), 34962)
            wide = len(positions) > 65535
            iv = add_view(b''.join(struct.pack('<I' if wide else '<H', i) for i in indices), 34963)
            lo = [min(p[k] for p in positions) for k in range(3)]
            hi = [max(p[k] for p in positions) for k in range(3)]
            accessors.append({'bufferView': pv, 'componentType': 5126, 'count': len(positions), 'type': 'VEC3',
                              'min': lo, 'max': hi})
            accessors.append({'bufferView': nv, 'componentType': 5126, 'count': len(normals), 'type': 'VEC3'})
            accessors.append({'bufferView': iv, 'componentType': 5125 if wide else 5123, 'count': len(indices),
                              'type': 'SCALAR'})
            material = {'name': colour + (' tint' if tint else '') + (' glow' if glow else ''),
                        'pbrMetallicRoughness': {'baseColorFactor': srgb(colour) + [1.0], 'metallicFactor': 0.0,
                                                 'roughnessFactor': 0.9},
                        'doubleSided': True}
            if glow:
                material['emissiveFactor'] = srgb(colour)
            if tint:
                material['extras'] = {'tint': True}
            materials.append(material)
            a = len(accessors) - 3
            primitives.append({'attributes': {'POSITION': a, 'NORMAL': a + 1}, 'indices': a + 2,
                               'material': len(materials) - 1})
        return primitives

    meshes = [{'primitives': primitives_of(model.groups, (0, 0, 0))}]
    nodes = [{'name': 'body', 'mesh': 0}]
    for name, pivot, swing, part in model.parts:
        # The part's vertices from its pivot, the node placed at the pivot.
        meshes.append({'primitives': primitives_of(part.groups, pivot)})
        nodes.append({'name': name, 'mesh': len(meshes) - 1, 'translation': [-pivot[0], pivot[1], pivot[2]],
                      'extras': {'swing': swing}})
    while len(buffer) % 4:
        buffer.append(0)
    doc = {'asset': {'version': '2.0', 'generator': 'Yuletide make-models.py'},
           'scene': 0, 'scenes': [{'nodes': list(range(len(nodes)))}], 'nodes': nodes,
           'meshes': meshes, 'materials': materials,
           'accessors': accessors, 'bufferViews': views, 'buffers': [{'byteLength': len(buffer)}]}
    text = json.dumps(doc, separators=(',', ':')).encode()
    while len(text) % 4:
        text += b' '
    out = struct.pack('<III', 0x46546C67, 2, 12 + 8 + len(text) + 8 + len(buffer))
    out += struct.pack('<II', len(text), 0x4E4F534A) + text
    out += struct.pack('<II', len(buffer), 0x004E4942) + bytes(buffer)
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, build in sorted(MODELS.items()):
        data = glb(build())
        with open(os.path.join(OUT, name + '.glb'), 'wb') as f:
            f.write(data)
        print(f'{name}.glb: {len(data)} bytes')


if __name__ == '__main__':
    main()
