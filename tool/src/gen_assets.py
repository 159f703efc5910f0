#!/usr/bin/python3
"""Generates Quibbet's pictures and hit sound into the given directory.

    gen_assets.py OUTDIR FONT

Everything is drawn from code in this folder; the only outside help is
ImageMagick turning text into coverage masks with FONT.
"""
import math
import os
import struct
import sys

from raster import (Canvas, INK, capsule, circle, ellipse, halfplane_above,
                    halfplane_below, lgrad, mix, polygon, rrect, shade, star,
                    text_mask, vgrad, write_bmp, ball, downsample, write_png)
import sound

OUT = sys.argv[1] if len(sys.argv) > 1 else "."
FONT = sys.argv[2] if len(sys.argv) > 2 else "/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf"

WHITE = (255, 255, 255)
BLACK = (25, 18, 28)
GOLD = (255, 200, 40)
PINK_NOSE = (255, 135, 150)
BLUSH = (255, 165, 160)

# Hole geometry inside a 138x138 cell.
HX, HY = 69.0, 100.0          # centre of the hole opening
HRX, HRY = 47.0, 15.0         # opening radii
MX, MY, MRX, MRY = 69.0, 103.0, 63.0, 25.0   # dirt mound


def save(name, canvas, transparent=True):
    write_bmp(os.path.join(OUT, name), canvas.w, canvas.h, canvas.pixels(transparent))
    print("wrote", name)


# ====================================================================== holes

def opening():
    return ellipse(HX, HY, HRX, HRY)


def draw_mound(c):
    dirt = (176, 118, 70)
    mound = ellipse(MX, MY, MRX, MRY)
    c.outlined(mound, ball(MX, MY - 10, MRY + 10, dirt, 0.35, 0.4))
    # grass tufts hugging the mound's base
    for gx, gy, k in ((16, 112, -1), (122, 110, 1), (30, 124, 1), (108, 125, -1)):
        blades = polygon([(gx - 7, gy + 4), (gx - 5 + k, gy - 8), (gx - 1, gy + 1),
                          (gx + 2 * k, gy - 11), (gx + 3, gy + 1), (gx + 7, gy - 6),
                          (gx + 7, gy + 4)])
        c.outlined(blades, vgrad(gy - 11, (150, 220, 90), gy + 4, (70, 150, 50)), 2)
    # lit rim just around the opening
    rim = ellipse(HX, HY - 1, HRX + 7, HRY + 6) - ellipse(HX, HY + 2, HRX + 2, HRY + 2)
    c.fill(rim, (214, 160, 104))
    # pebbles
    for px, py, r in ((22, 101, 3.0), (116, 97, 2.5), (40, 119, 2.0), (97, 121, 2.5)):
        c.outlined(circle(px, py, r), (200, 190, 175), 1.5)
    c.outlined(opening(), vgrad(HY - HRY, (30, 18, 14), HY + HRY, (74, 46, 30)), 2.5)


def draw_front_lip(c):
    """Dark edge of the opening drawn over whoever stands in it."""
    lip = (opening().grow(2.5) - opening()) & halfplane_below(HY)
    c.fill(lip, INK)


def body_clip():
    return halfplane_above(HY) | opening()


def in_hole_shadow(colfn):
    """Darken a creature's colour as it goes down into the hole."""
    def f(x, y):
        col = colfn(x, y) if callable(colfn) else colfn
        return shade(col, -0.55 * min(1.0, max(0.0, (y - (HY - 8)) / 16.0)))
    return f


def eye(c, x, y, r=5.5, look=(0.8, 0.4)):
    c.fill(ellipse(x, y, r, r * 1.25), BLACK)
    c.fill(circle(x - r * 0.32 + look[0] * 0.2, y - r * 0.45, r * 0.38), WHITE)
    c.fill(circle(x + r * 0.35, y + r * 0.45, r * 0.16), WHITE)


def whiskers(c, y, spread=26):
    for side in (-1, 1):
        for dy, tilt in ((-3, -3), (3, 2)):
            x0 = HX + side * 14
            c.fill(capsule(x0, y + dy, x0 + side * spread, y + dy + tilt, 0.9), INK)


def paws(c, col):
    for px in (HX - 22, HX + 22):
        p = ellipse(px, HY - 2, 10, 7)
        c.outlined(p, ball(px, HY - 3, 8, col, 0.3, 0.25), 2.5)
        for k in (-4, 0, 4):
            c.fill(capsule(px + k, HY - 4, px + k, HY + 1, 0.8), shade(col, -0.45))


def draw_mole(c, fur, hat=False):
    body = ellipse(HX, 74, 33, 44)
    c.outlined(body, in_hole_shadow(ball(HX, 60, 38, fur, 0.35, 0.35)), 3, clip=body_clip())
    belly = ellipse(HX, 92, 22, 20)
    c.fill(belly, in_hole_shadow(shade(fur, 0.35)), clip=body_clip())
    muzzle = ellipse(HX, 72, 17, 11)
    c.fill(muzzle, shade(fur, 0.5))
    eye(c, HX - 12, 56, 4.2)
    eye(c, HX + 12, 56, 4.2)
    c.fill(ellipse(HX - 22, 69, 5, 3), BLUSH)
    c.fill(ellipse(HX + 22, 69, 5, 3), BLUSH)
    nose = ellipse(HX, 66, 10, 7)
    c.outlined(nose, ball(HX, 64, 9, PINK_NOSE, 0.4, 0.2), 2)
    c.fill(ellipse(HX - 3, 63.5, 3.5, 2), (255, 225, 230))
    # smile
    c.fill((ellipse(HX, 75, 6, 5) - ellipse(HX, 73, 6, 5)) & halfplane_below(75), INK)
    whiskers(c, 71, 20)
    if hat:
        helmet = (ellipse(HX, 42, 30, 22) & halfplane_above(44)) | rrect(HX - 37, 40, HX + 37, 47, 3.5)
        c.outlined(helmet, ball(HX, 30, 26, (255, 208, 40), 0.45, 0.3), 2.5)
        c.fill(rrect(HX - 4, 21, HX + 4, 41, 3), (255, 236, 140))
        c.fill(ellipse(HX - 14, 29, 5, 3, -0.6), (255, 245, 200))
    paws(c, (255, 190, 175))


def draw_rabbit(c, fur, bow=False):
    inner = (255, 170, 180)
    for side in (-1, 1):
        ang = side * 0.18
        ear = ellipse(HX + side * 15, 26, 10, 25, ang)
        c.outlined(ear, ball(HX + side * 15, 20, 24, fur, 0.3, 0.25), 3)
        c.fill(ellipse(HX + side * 15 + side * 0.5, 28, 5, 18, ang), inner)
    body = ellipse(HX, 80, 33, 38)
    c.outlined(body, in_hole_shadow(ball(HX, 66, 36, fur, 0.3, 0.3)), 3, clip=body_clip())
    head = ellipse(HX, 64, 31, 26)
    c.outlined(head, ball(HX, 60, 30, fur, 0.3, 0.25), 3)
    eye(c, HX - 13, 60, 5.5)
    eye(c, HX + 13, 60, 5.5)
    c.fill(ellipse(HX - 22, 72, 6, 3.5), BLUSH)
    c.fill(ellipse(HX + 22, 72, 6, 3.5), BLUSH)
    c.outlined(polygon([(HX - 5, 68), (HX + 5, 68), (HX, 73)]), PINK_NOSE, 1.5)
    teeth = rrect(HX - 5, 76, HX + 5, 84, 2)
    c.outlined(teeth, WHITE, 1.8)
    c.fill(capsule(HX, 76.5, HX, 83.5, 0.6), (170, 170, 180))
    c.fill(capsule(HX, 73, HX - 6, 77, 1.2) | capsule(HX, 73, HX + 6, 77, 1.2), INK)
    whiskers(c, 74, 16)
    if bow:
        bx, by = HX + 19, 40
        wings = polygon([(bx, by), (bx - 13, by - 9), (bx - 13, by + 8)]) | \
            polygon([(bx, by), (bx + 13, by - 9), (bx + 13, by + 8)])
        c.outlined(wings, ball(bx, by, 12, (235, 50, 70), 0.4, 0.25), 2)
        c.outlined(circle(bx, by, 4), (255, 110, 120), 2)
    paws(c, shade(fur, 0.1))


def draw_cat(c, fur, stripes=None):
    crown_col = (255, 205, 35)
    for side in (-1, 1):
        ear = polygon([(HX + side * 34, 50), (HX + side * 29, 18), (HX + side * 10, 38)])
        c.outlined(ear, ball(HX + side * 25, 30, 20, fur, 0.3, 0.25), 3)
        c.fill(polygon([(HX + side * 29, 45), (HX + side * 27.5, 26), (HX + side * 17, 39)]),
               (255, 170, 180))
    body = ellipse(HX, 82, 31, 36)
    c.outlined(body, in_hole_shadow(ball(HX, 70, 34, fur, 0.3, 0.3)), 3, clip=body_clip())
    head = ellipse(HX, 61, 36, 27)
    c.outlined(head, ball(HX, 55, 32, fur, 0.35, 0.3), 3)
    if stripes:
        for dx, w in ((-9, 3), (0, 3.5), (9, 3)):
            c.fill(polygon([(HX + dx - w, 35), (HX + dx + w, 35), (HX + dx, 46)]), stripes)
        for side in (-1, 1):
            for dy in (-3, 4):
                c.fill(capsule(HX + side * 34, 60 + dy, HX + side * 26, 61 + dy, 1.6), stripes)
    c.fill(ellipse(HX, 72, 16, 9), shade(fur, 0.55))
    # happy closed eyes ("^ ^") read well at small sizes and look smug
    for side in (-1, 1):
        ex = HX + side * 14
        arc = (ellipse(ex, 60, 7, 6) - ellipse(ex, 62, 7, 6)) & halfplane_above(60)
        c.fill(arc.grow(0.6), INK)
    c.fill(ellipse(HX - 24, 68, 6, 3.5), BLUSH)
    c.fill(ellipse(HX + 24, 68, 6, 3.5), BLUSH)
    c.outlined(polygon([(HX - 4, 66.5), (HX + 4, 66.5), (HX, 70.5)]), PINK_NOSE, 1.3)
    for side in (-1, 1):  # cat mouth "w"
        m = (ellipse(HX + side * 4, 72, 4.5, 4) - ellipse(HX + side * 4, 70.5, 4.5, 4)) & halfplane_below(72)
        c.fill(m, INK)
    whiskers(c, 69, 22)
    # crown
    cy = 31
    crown = polygon([(HX - 20, cy + 8), (HX - 22, cy - 10), (HX - 11, cy - 1), (HX, cy - 15),
                     (HX + 11, cy - 1), (HX + 22, cy - 10), (HX + 20, cy + 8)])
    c.outlined(crown, ball(HX, cy - 5, 18, crown_col, 0.5, 0.3), 2.5)
    c.fill(rrect(HX - 19, cy + 2, HX + 19, cy + 6, 1.5), shade(crown_col, -0.2))
    for jx, jy, jc in ((HX, cy - 2, (230, 40, 60)), (HX - 12, cy + 3.5, (40, 130, 240)),
                       (HX + 12, cy + 3.5, (40, 190, 90))):
        c.outlined(circle(jx, jy, 2.6), jc, 1.2)
    for jx, jy in ((HX - 22, cy - 10), (HX, cy - 15), (HX + 22, cy - 10)):
        c.outlined(circle(jx, jy, 2.4), WHITE, 1.2)
    # sparkles: this one is worth the most
    for sx, sy, r in ((HX - 40, 22, 6.5), (HX + 41, 30, 5)):
        c.outlined(star(sx, sy, r, r * 0.3, 4, 0), (255, 250, 190), 1.5)
    paws(c, shade(fur, 0.15))


def draw_bomb(c):
    red = (228, 38, 42)
    cx, cy, r = HX, 66, 33
    # fuse and spark behind/above the body
    c.outlined(capsule(HX + 14, 38, HX + 22, 22, 2.5), (120, 95, 70), 2)
    c.fill(capsule(HX + 22, 22, HX + 28, 14, 1.4), INK)
    c.outlined(star(HX + 30, 12, 10, 4, 8, 0.2), (255, 150, 30), 2)
    c.fill(star(HX + 30, 12, 5.5, 2.5, 8, 0), (255, 240, 120))
    spikes = []
    n = 12
    for i in range(n):
        a = -math.pi / 2 + (i + 0.5) * 2 * math.pi / n
        if math.sin(a) > 0.55:
            continue
        tip = (cx + math.cos(a) * (r + 14), cy + math.sin(a) * (r + 14))
        a0, a1 = a - 0.22, a + 0.22
        spikes.append(polygon([(cx + math.cos(a0) * (r - 4), cy + math.sin(a0) * (r - 4)), tip,
                               (cx + math.cos(a1) * (r - 4), cy + math.sin(a1) * (r - 4))]))
    spiky = circle(cx, cy, r)
    for s in spikes:
        spiky = spiky | s
    body = spiky | rrect(cx - r + 2, cy, cx + r - 2, HY + 20, 12)
    c.outlined(body, in_hole_shadow(ball(cx, cy, r + 8, red, 0.35, 0.45)), 3, clip=body_clip())
    # angry eyes
    for side in (-1, 1):
        ex = cx + side * 13
        c.outlined(ellipse(ex, 62, 8, 8), WHITE, 2)
        c.fill(circle(ex - side * 2, 64, 3.8), BLACK)
        brow = polygon([(ex - side * 9, 55), (ex + side * 13, 47), (ex + side * 12, 53), (ex - side * 8, 60)])
        c.fill(brow, INK)
    # jagged grin
    mouth = rrect(cx - 17, 76, cx + 17, 90, 6)
    c.outlined(mouth, (70, 10, 20), 2.2)
    teeth = []
    for i in range(5):
        x = cx - 15 + i * 7.5
        teeth.append(polygon([(x - 1, 76), (x + 6.5, 76), (x + 2.75, 82)]))
        teeth.append(polygon([(x - 1, 90), (x + 6.5, 90), (x + 2.75, 85)]))
    t = teeth[0]
    for s in teeth[1:]:
        t = t | s
    c.fill(t & mouth, WHITE)
    paws(c, (190, 40, 45))


# Each kind's drawing, in the order of the game's kinds (its cell of the hole sheet);
# kind 0 is the empty hole.
KINDS = [
    None,
    lambda c: draw_cat(c, (255, 168, 60), stripes=(214, 110, 30)),
    lambda c: draw_cat(c, (185, 160, 245)),
    lambda c: draw_rabbit(c, (246, 246, 250)),
    lambda c: draw_rabbit(c, (214, 168, 112), bow=True),
    lambda c: draw_mole(c, (150, 100, 70)),
    lambda c: draw_mole(c, (135, 138, 160), hat=True),
    draw_bomb,
]
CELL = 138


def draw_cell(c, kind):
    draw_mound(c)
    if KINDS[kind]:
        KINDS[kind](c)
        draw_front_lip(c)


def make_holes():
    c = Canvas(CELL * len(KINDS), CELL)
    for k in range(len(KINDS)):
        c.at(CELL * k, 0, 1.0)
        draw_cell(c, k)
    save("ana.bmp", c)


# ====================================================================== legend

def make_legend():
    c = Canvas(110, 150)
    c.at(0, 0, 1.0)
    wood = (92, 60, 40)
    c.fill(rrect(0, 0, 110, 150, 7), INK)
    c.fill(rrect(1.5, 1.5, 108.5, 148.5, 6), (150, 104, 64))
    c.fill(rrect(3.5, 3.5, 106.5, 146.5, 5), wood)
    rows = [(0, (1, 2)), (38, (3, 4)), (76, (5, 6)), (114, (7,))]
    tiles = [(120, 200, 90), (120, 200, 90), (120, 200, 90), (235, 120, 100)]
    for (top, kinds), tile in zip(rows, tiles):
        h = 36 if top < 114 else 33
        c.at(0, 0, 1.0)
        c.fill(rrect(5, top + 5, 80, top + h + 1, 5), INK)
        c.fill(rrect(6, top + 6, 79, top + h, 4), vgrad(top + 6, shade(tile, 0.35), top + h, tile))
        if top:
            c.fill(rrect(6, top + 1.5, 104, top + 3, 0.7), (66, 42, 28))
        # dark slot for the game's white number
        c.fill(rrect(82, top + 9, 104, top + 32, 5), (48, 30, 22))
        xs = (22, 62) if len(kinds) == 2 else (42,)
        s = 0.34
        for x, k in zip(xs, kinds):
            c.at(x - HX * s, top + h + 2 - (HY + 8) * s, s)
            c.fill(ellipse(HX, HY + 2, HRX + 6, HRY + 5), INK)
            c.fill(ellipse(HX, HY + 2, HRX + 2, HRY + 2), (60, 38, 26))
            KINDS[k](c)
            draw_front_lip(c)
    save("haiten.bmp", c)


# ====================================================================== hover ring

def make_highlight():
    c = Canvas(144, 116)
    # cell (x, y) sits at highlight (x + 3, y - 20)
    cx, cy = MX + 3, MY - 20
    ring = ellipse(cx, cy, 70, 32) - ellipse(cx, cy, 56, 20)
    c.fill(ring.grow(2), INK)
    c.fill(ring, vgrad(cy - 32, (255, 250, 170), cy + 32, (255, 170, 20)))
    inner = ellipse(cx, cy - 1, 65.5, 27.5) - ellipse(cx, cy, 60, 23)
    c.fill(inner, (255, 255, 235))
    for sx, sy, r in ((12, 22, 9), (132, 14, 8), (24, 48, 5), (120, 44, 6), (72, 8, 6)):
        c.fill(star(sx, sy, r + 2.2, (r + 2.2) * 0.38, 4, 0), INK)
        c.fill(star(sx, sy, r, r * 0.32, 4, 0), vgrad(sy - r, (255, 255, 220), sy + r, (255, 200, 40)))
    # little arrows pointing down at the hole
    for ax in (38, 106):
        arr = polygon([(ax - 8, 20), (ax + 8, 20), (ax, 31)]) | rrect(ax - 3.5, 8, ax + 3.5, 21, 1.5)
        c.outlined(arr, vgrad(8, (255, 250, 170), 31, (255, 160, 20)), 2)
    save("ami.bmp", c)


# ====================================================================== gauge

def make_gauge():
    f = Canvas(246, 26)
    f.fill(rrect(0, 0, 246, 26, 4), INK)
    f.fill(rrect(1, 1, 245, 25, 3), vgrad(1, (255, 240, 170), 25, (205, 140, 40)))
    f.fill(rrect(2, 2, 244, 24, 2), INK)
    px = f.pixels()
    # the inside shows the bar drawn beneath: keep it exactly transparent
    for y in range(3, 23):
        for x in range(3, 243):
            px[y * 246 + x] = (255, 0, 255)
    write_bmp(os.path.join(OUT, "pwaku.bmp"), 246, 26, px)
    print("wrote pwaku.bmp")

    b = Canvas(240, 40)
    normal = [(0.0, (40, 200, 80)), (0.55, (190, 235, 40)), (1.0, (255, 185, 20))]

    def ramp(stops, t):
        for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
            if t <= t1:
                return mix(c0, c1, (t - t0) / (t1 - t0))
        return stops[-1][1]

    def gloss(col, y):
        # bright band on top, darker underside: a rounded tube
        if y < 2:
            return shade(col, 0.25)
        if y < 8:
            return shade(col, 0.5 - (y - 2) * 0.06)
        return shade(col, -(y - 8) * 0.03)

    rainbow = [(255, 70, 90), (255, 150, 40), (255, 225, 40), (80, 220, 90), (40, 190, 255), (150, 100, 255)]
    bar_row0 = lambda x, y: gloss(ramp(normal, x / 240.0), y)

    def bar_row1(x, y):
        ly = y - 20
        i = int(math.floor((x + ly * 0.8) / 12.0)) % len(rainbow)
        t = ((x + ly * 0.8) / 12.0) % 1.0
        col = mix(rainbow[i], rainbow[(i + 1) % len(rainbow)], max(0.0, (t - 0.8) / 0.2))
        return gloss(col, ly)

    b.fill(rrect(0, 0, 240, 20, 2.5), bar_row0)
    b.fill(rrect(0, 20, 240, 40, 2.5), bar_row1)
    save("powar.bmp", b)


# ====================================================================== token

def make_token():
    c = Canvas(28, 34)
    coin = ellipse(14, 17, 12.3, 15.5)
    c.fill(coin.grow(1.7), INK)
    c.fill(coin, ball(14, 17, 15, (255, 190, 30), 0.5, 0.4))
    c.fill(ellipse(14, 17, 9, 12), ball(14, 17, 12, (240, 160, 20), 0.15, 0.3))
    c.fill(star(14, 17.5, 8.5, 3.6, 5).grow(0.8), (170, 90, 10))
    c.fill(star(14, 17.5, 8.5, 3.6, 5), vgrad(9, (255, 255, 220), 25, (255, 220, 70)))
    c.fill(ellipse(8, 9, 2.2, 3.6, 0.5), WHITE)
    save("renda.bmp", c)


# ====================================================================== pointer

def hammer(c, fx, fy, angle, length, half, grip):
    """Squeaky toy mallet seen from the side. (fx, fy) is the middle of the
    striking face on the left; the barrel runs from there along 'angle';
    the handle runs from the barrel's middle to 'grip'."""
    ax, ay = math.cos(angle), math.sin(angle)
    px, py = -ay, ax

    def strip(s0, s1, h0, h1):
        return polygon([(fx + ax * s + px * h, fy + ay * s + py * h)
                        for s, h in ((s0, h0), (s1, h0), (s1, h1), (s0, h1))])
    mx, my = fx + ax * length / 2, fy + ay * length / 2
    handle = capsule(mx, my, grip[0], grip[1], 2.0)
    c.fill(handle.grow(1.2), INK)
    c.fill(handle, lgrad(mx, my, (255, 220, 120), grip[0], grip[1], (205, 140, 50)))
    barrel = strip(0, length, -half, half)
    c.fill(barrel.grow(1.2), INK)
    c.fill(barrel, lambda x, y: mix((255, 130, 115), (185, 25, 40),
                                    ((x - mx) * px + (y - my) * py) / (2 * half) + 0.5))
    c.fill(strip(2.5, length - 2.5, -half + 1.2, -half + 3.0), (255, 215, 205))
    for s0, s1 in ((0, 2.6), (length - 2.6, length)):
        c.fill(strip(s0, s1, -half, half), lambda x, y: mix((255, 245, 150), (230, 160, 20),
                                                            ((x - mx) * px + (y - my) * py) / (2 * half) + 0.5))


def make_pointer():
    c = Canvas(52, 26)
    # raised: the face is on the left, around the hot spot (0, 11)
    hammer(c, 1.3, 11.0, -0.26, 16.0, 6.3, (20.5, 24.0))
    # striking: barrel squashed flat against the hot spot (2, 15) of this cell
    c.at(26, 0, 1.0)
    hammer(c, 2.7, 15.0, 0.12, 13.0, 7.4, (23.5, 23.5))
    for x0, y0, x1, y1 in ((1.5, 5.5, 3.5, 1.5), (6.0, 5.0, 7.5, 1.5)):
        c.fill(capsule(x0, y0, x1, y1, 1.6), INK)
        c.fill(capsule(x0, y0, x1, y1, 0.7), (255, 240, 120))
    save("carsol.bmp", c)


# ====================================================================== banners

def banner_text(c, text, size, y_mid, fill_top, fill_bot, x_mid=320, stroke=3):
    pad = 24
    m = text_mask(FONT, text, size, stroke, 0, pad)
    ink = text_mask(FONT, text, size, stroke, 6, pad)
    white = text_mask(FONT, text, size, stroke, 11, pad)
    x = int(round(x_mid - m.w / 2))
    y = int(round(y_mid - m.h / 2))
    c.mask(white, x + 4, y + 6, INK)          # drop shadow
    c.mask(white, x, y, WHITE)
    c.mask(ink, x, y, INK)
    top, bot = y + pad, y + m.h - pad

    def grad(px, py):
        t = (py - top) / max(1, bot - top)
        col = mix(fill_top, fill_bot, t)
        return shade(col, 0.35) if t < 0.42 else col
    c.mask(m, x, y, grad)


def ribbon(c, y0, y1, col):
    """Banner ribbon kept clear of the legend (left), the gauge and the
    score board (top right), which it is drawn over."""
    c.at(0, 0, 1.0)
    for side in (-1, 1):
        x_out, x_in = 320 + side * 284, 320 + side * 240
        tail = polygon([(x_in, y0 + 16), (x_out, y0 + 16), (x_out - side * 20, (y0 + y1) / 2 + 8),
                        (x_out, y1 + 6), (x_in, y1 + 6)])
        c.outlined(tail, shade(col, -0.3), 3)
        fold = polygon([(x_in - side * 22, y1 - 6), (x_in, y1 - 6), (x_in, y1 + 6)])
        c.fill(fold.grow(1.5), INK)
        c.fill(fold, shade(col, -0.5))
    band = rrect(62, y0, 578, y1 - 6, 14)
    c.outlined(band, vgrad(y0, shade(col, 0.3), y1, shade(col, -0.15)), 3.5)
    c.fill(rrect(74, y0 + 7, 566, y0 + 11, 2), shade(col, 0.55))


def make_banners():
    c = Canvas(640, 1000)
    digits = [("3", (255, 120, 80), (230, 40, 50)),
              ("2", (255, 215, 70), (255, 130, 20)),
              ("1", (150, 235, 90), (40, 170, 60))]
    for k, (d, top, bot) in enumerate(digits):
        base = 200 * k
        c.at(0, base, 1.0)
        # sunburst disc behind the digit
        disc = circle(320, 104, 76)
        c.fill(disc.grow(3.5), INK)
        c.fill(disc, lambda x, y: shade((255, 250, 225), -0.08) if int((math.atan2(y - 104, x - 320) + math.pi) / (math.pi / 8)) % 2 else (255, 250, 225))
        c.fill(circle(320, 104, 76) - circle(320, 104, 68), shade(top, 0.2))
        c.at(0, 0, 1.0)
        banner_text(c, d, 170, base + 108, top, bot, stroke=4)
    base = 600
    ribbon(c, base + 58, base + 176, (40, 150, 235))
    banner_text(c, "スタート!", 96, base + 114, (255, 250, 150), (255, 160, 20))
    base = 800
    ribbon(c, base + 40, base + 158, (230, 50, 70))
    banner_text(c, "しゅうりょう!", 74, base + 96, (255, 255, 255), (255, 215, 90))
    save("start.bmp", c)


# ====================================================================== background

def hash2(ix, iy, seed=0):
    h = (ix * 374761393 + iy * 668265263 + seed * 1442695041) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def vnoise(x, y, seed=0):
    ix, iy = int(math.floor(x)), int(math.floor(y))
    fx, fy = x - ix, y - iy
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a = hash2(ix, iy, seed) + (hash2(ix + 1, iy, seed) - hash2(ix, iy, seed)) * fx
    b = hash2(ix, iy + 1, seed) + (hash2(ix + 1, iy + 1, seed) - hash2(ix, iy + 1, seed)) * fx
    return a + (b - a) * fy


def horizon(x):
    return 112 + 10 * math.sin(x * 0.011 + 0.6) + 6 * math.sin(x * 0.027 + 2.0)


def hills(x):
    return 88 + 16 * math.sin(x * 0.008 + 2.2) + 9 * math.sin(x * 0.019 + 0.3)


def steps(v, step):
    """v to the nearest multiple of step: shading in small flat steps."""
    return round(v / step) * step


# The background's shading comes in flat steps a little over one colour level apart, and
# the grass has no grain: runs of equal pixels compress. (The web page downloads this
# picture on a first visit: 67 KiB gzipped where a per-pixel grain took 287.)
SHADE_STEP = 0.018


def make_background():
    W, H = 800, 600
    c = Canvas(W, H)
    sky0, sky1 = (120, 196, 250), (205, 238, 255)
    hill_far = (150, 205, 130)
    g_light, g_dark = (128, 205, 86), (92, 170, 66)
    for y in range(H):
        for x in range(W):
            i = y * W + x
            hz = horizon(x)
            if y < hz:
                hl = hills(x)
                if y < hl:
                    col = mix(sky0, sky1, y / 110.0)
                else:
                    col = mix(hill_far, shade(hill_far, -0.12), steps((y - hl) / 40.0, 0.1))
                    col = shade(col, steps(0.08 * (vnoise(x / 30.0, y / 30.0, 3) - 0.5), SHADE_STEP))
            else:
                # mown stripes and large soft patches
                stripe = 1.0 if int((x + 0.35 * y) / 90.0) % 2 == 0 else 0.0
                base = mix(g_light, g_dark, 0.25 + 0.35 * stripe)
                n = vnoise(x / 70.0, y / 70.0, 1) - 0.5
                col = shade(base, steps(0.22 * n, SHADE_STEP))
                # the field recedes: slightly lighter and hazier near the horizon
                col = mix(col, (190, 230, 150), steps(max(0.0, 0.35 - (y - hz) / 200.0), 0.035))
                if y - hz < 3:
                    col = shade(col, -0.15)
            c.r[i], c.g[i], c.b[i] = col
            c.a[i] = 1.0
    # clouds
    for cx, cy, s in ((180, 40, 1.0), (455, 28, 0.8), (700, 72, 0.9), (330, 70, 0.6)):
        puffs = circle(cx, cy, 16 * s) | circle(cx + 20 * s, cy - 8 * s, 20 * s) | \
            circle(cx + 42 * s, cy, 15 * s) | rrect(cx - 12 * s, cy - 2 * s, cx + 55 * s, cy + 14 * s, 8 * s)
        c.fill(puffs, vgrad(cy - 28 * s, WHITE, cy + 14 * s, (222, 236, 250)))
    # flowers and tufts scattered over the field (fixed seed)
    seed = 12345

    def rnd():
        nonlocal seed
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        return seed / 0x7FFFFFFF
    petals = [(255, 255, 255), (255, 230, 80), (255, 150, 180), (170, 200, 255)]
    for _ in range(170):
        x, y = rnd() * W, 130 + rnd() * (H - 130)
        kind = rnd()
        if kind < 0.55:
            for k in (-1, 0, 1):
                c.fill(polygon([(x + k * 4 - 2, y), (x + k * 5, y - 6 - 3 * rnd()), (x + k * 4 + 2, y)]),
                       (70, 140, 50))
        else:
            col = petals[int(rnd() * len(petals)) % len(petals)]
            r = 2.2 + rnd() * 1.2
            for a in range(5):
                ang = a * 2 * math.pi / 5
                c.fill(circle(x + math.cos(ang) * r, y + math.sin(ang) * r * 0.8, r * 0.8), col)
            c.fill(circle(x, y, r * 0.55), (240, 170, 40))
    # dark plaque behind the gauge so an empty gauge reads as a slot
    c.fill(rrect(106, -8, 362, 31, 7), INK)
    c.fill(rrect(108, -6, 360, 29, 6), (92, 60, 40))
    c.fill(rrect(112, 2, 354, 24, 2), (40, 30, 36))
    for t in range(1, 4):
        x = 113 + 60 * t
        c.fill(rrect(x - 0.6, 4, x + 0.6, 22, 0.5), (70, 60, 70))
    # sign board for the time and score
    c.fill(capsule(600, 40, 600, 70, 4), INK)
    c.fill(capsule(760, 40, 760, 70, 4), INK)
    c.fill(capsule(600, 40, 600, 70, 2.5), (150, 104, 64))
    c.fill(capsule(760, 40, 760, 70, 2.5), (150, 104, 64))
    c.fill(rrect(566, -8, 796, 50, 8), INK)
    c.fill(rrect(569, -5, 793, 47, 6.5), (160, 112, 70))
    c.fill(rrect(573, 1, 789, 44, 5), (62, 40, 30))
    save("haikei.bmp", c, transparent=False)


# ====================================================================== icons

ICON_SIZES = (16, 32, 48, 64, 128, 256)   # the hicolor theme's, and the Windows program's
WEB_ICON_SIZES = (192, 512)               # what the web app's manifest asks for
MASKABLE_SIZE = 512
MASKABLE_BACKDROP = (96, 176, 70)         # the field's grass, to the icon's edges


def cat_head():
    """The outline of draw_cat's head, ears and crown (its shapes, grown by their outlines)."""
    cy = 31
    ears = [polygon([(HX + side * 34, 50), (HX + side * 29, 18), (HX + side * 10, 38)]).grow(3)
            for side in (-1, 1)]
    crown = polygon([(HX - 20, cy + 8), (HX - 22, cy - 10), (HX - 11, cy - 1), (HX, cy - 15),
                     (HX + 11, cy - 1), (HX + 22, cy - 10), (HX + 20, cy + 8)]).grow(2.5)
    for jx, jy in ((HX - 22, cy - 10), (HX, cy - 15), (HX + 22, cy - 10)):
        crown = crown | circle(jx, jy, 3.6)
    return ellipse(HX, 61, 36, 27).grow(3) | ears[0] | ears[1] | crown


def draw_icon(size, maskable=False):
    """One icon's RGBA pixels: the orange crowned cat in its hole, as in the game's hole
    sprite, with a transparent surround. The smallest two show the cat's crowned head
    alone, which still reads at that size. A maskable icon stands on the grass to its
    edges, all that is drawn inside the middle circle that every mask keeps (80 % across).
    Drawn k times larger and averaged down, k chosen for about 512 pixels."""
    # the square of the 138 x 138 cell that is shown: the whole cell, or the head
    x0, y0, side = (1.0, 4.0, 136.0) if size > 32 else (28.0, 10.5, 82.0)
    if maskable:  # what the cell draws lies within 77 of the shown square's middle
        mx, my = x0 + side / 2, y0 + side / 2
        side = 2 * 77.0 / 0.8
        x0, y0 = mx - side / 2, my - side / 2
    k = -(-512 // size)
    c = Canvas(size * k, size * k)
    s = size * k / side
    c.at(-x0 * s, -y0 * s, s)
    if maskable:
        c.fill(rrect(x0 - 1, y0 - 1, x0 + side + 1, y0 + side + 1),
               vgrad(y0, shade(MASKABLE_BACKDROP, 0.15), y0 + side, shade(MASKABLE_BACKDROP, -0.15)))
    draw_cell(c, 1)
    if size <= 32:
        c.keep(cat_head())
    return downsample(c, k)


def write_ico(path, images):
    """A Windows icon holding each (size, pixels): 32-bit DIBs with their AND masks below
    256 pixels, where every Windows reads them, and PNG at 256, as Windows expects."""
    entries, blobs = b"", []
    offset = 6 + 16 * len(images)
    for size, px in images:
        if size >= 256:
            scratch = path + ".part"
            write_png(scratch, size, size, px)
            with open(scratch, "rb") as f:
                blob = f.read()
            os.remove(scratch)
        else:
            stride = ((size + 31) // 32) * 4
            colour, mask = bytearray(), bytearray()
            for y in range(size - 1, -1, -1):  # bottom row first
                bits = bytearray(stride)
                for x in range(size):
                    r, g, b, a = px[y * size + x]
                    colour += bytes((b, g, r, a))
                    if a == 0:
                        bits[x // 8] |= 0x80 >> (x % 8)
                mask += bits
            blob = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0,
                               len(colour) + len(mask), 0, 0, 0, 0) + bytes(colour) + bytes(mask)
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
        blobs.append(blob)
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(images)) + entries + b"".join(blobs))


def make_icons():
    """The icons, in tool/icons/: quibbet-N.png in the hicolor theme's sizes (the Linux
    menu) and the web app's, quibbet-maskable-512.png for the web app's masks, and
    quibbet.ico, the Windows program's, holding the hicolor sizes."""
    os.makedirs(os.path.join(OUT, "icons"), exist_ok=True)
    ico = []
    for size in ICON_SIZES + WEB_ICON_SIZES:
        w, h, px = draw_icon(size)
        name = "icons/quibbet-%d.png" % size
        write_png(os.path.join(OUT, name), w, h, px)
        print("wrote", name)
        if size in ICON_SIZES:
            ico.append((size, px))
    w, h, px = draw_icon(MASKABLE_SIZE, maskable=True)
    name = "icons/quibbet-maskable-%d.png" % MASKABLE_SIZE
    write_png(os.path.join(OUT, name), w, h, px)
    print("wrote", name)
    write_ico(os.path.join(OUT, "icons/quibbet.ico"), ico)
    print("wrote icons/quibbet.ico")


def main():
    os.makedirs(OUT, exist_ok=True)
    jobs = {"holes": make_holes, "legend": make_legend, "highlight": make_highlight,
            "gauge": make_gauge, "token": make_token, "pointer": make_pointer,
            "banners": make_banners, "background": make_background,
            "sound": lambda: sound.write(os.path.join(OUT, "se01.wav")), "icons": make_icons}
    only = sys.argv[3:] or list(jobs)
    for name in only:
        jobs[name]()


if __name__ == "__main__":
    main()
