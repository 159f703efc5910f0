"""Tiny deterministic vector rasteriser used by the asset generator.

Shapes are signed distance functions (negative inside) in "local" units.
A canvas draws them through a transform (offset + uniform scale) with one
sample per pixel and analytic coverage, so edges inside a sprite are smooth
while the final export decides each pixel's opacity with a hard threshold.
"""
import math
import struct
import subprocess
import zlib

MAGENTA = (255, 0, 255)


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def mix(c0, c1, t):
    t = clamp(t)
    return (c0[0] + (c1[0] - c0[0]) * t,
            c0[1] + (c1[1] - c0[1]) * t,
            c0[2] + (c1[2] - c0[2]) * t)


def shade(c, k):
    """k > 0 lightens toward white, k < 0 darkens toward black."""
    if k >= 0:
        return mix(c, (255, 255, 255), k)
    return mix(c, (0, 0, 0), -k)


# ---------------------------------------------------------------- shapes

class Shape:
    def __init__(self, sdf, bbox):
        self.sdf = sdf
        self.bbox = bbox  # (x0, y0, x1, y1) in local units

    def grow(self, r):
        f = self.sdf
        x0, y0, x1, y1 = self.bbox
        return Shape(lambda x, y: f(x, y) - r, (x0 - r, y0 - r, x1 + r, y1 + r))

    def __or__(self, o):
        f, g = self.sdf, o.sdf
        a, b = self.bbox, o.bbox
        return Shape(lambda x, y: min(f(x, y), g(x, y)),
                     (min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3])))

    def __and__(self, o):
        f, g = self.sdf, o.sdf
        a, b = self.bbox, o.bbox
        return Shape(lambda x, y: max(f(x, y), g(x, y)),
                     (max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3])))

    def __sub__(self, o):
        f, g = self.sdf, o.sdf
        return Shape(lambda x, y: max(f(x, y), -g(x, y)), self.bbox)


def circle(cx, cy, r):
    return Shape(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r))


def ellipse(cx, cy, rx, ry, angle=0.0):
    ca, sa = math.cos(angle), math.sin(angle)

    def f(x, y):
        dx, dy = x - cx, y - cy
        u = (dx * ca + dy * sa) / rx
        v = (-dx * sa + dy * ca) / ry
        k0 = math.hypot(u, v)
        if k0 < 1e-9:
            return -min(rx, ry)
        k1 = math.hypot(u / rx, v / ry)
        return k0 * (k0 - 1.0) / k1
    r = max(rx, ry)
    return Shape(f, (cx - r, cy - r, cx + r, cy + r))


def rrect(x0, y0, x1, y1, r=0.0):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def f(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return Shape(f, (x0, y0, x1, y1))


def capsule(ax, ay, bx, by, r):
    def f(x, y):
        px, py = x - ax, y - ay
        dx, dy = bx - ax, by - ay
        h = clamp((px * dx + py * dy) / (dx * dx + dy * dy))
        return math.hypot(px - dx * h, py - dy * h) - r
    return Shape(f, (min(ax, bx) - r, min(ay, by) - r, max(ax, bx) + r, max(ay, by) + r))


def polygon(pts):
    n = len(pts)

    def f(x, y):
        d = (x - pts[0][0]) ** 2 + (y - pts[0][1]) ** 2
        s = 1.0
        j = n - 1
        for i in range(n):
            ex, ey = pts[j][0] - pts[i][0], pts[j][1] - pts[i][1]
            wx, wy = x - pts[i][0], y - pts[i][1]
            h = clamp((wx * ex + wy * ey) / (ex * ex + ey * ey))
            bx, by = wx - ex * h, wy - ey * h
            d = min(d, bx * bx + by * by)
            c1 = y >= pts[i][1]
            c2 = y < pts[j][1]
            c3 = ex * wy > ey * wx
            if (c1 and c2 and c3) or (not c1 and not c2 and not c3):
                s = -s
            j = i
        return s * math.sqrt(d)
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return Shape(f, (min(xs), min(ys), max(xs), max(ys)))


def star(cx, cy, r_out, r_in, points=5, rot=-math.pi / 2):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


def halfplane_below(y0):
    """Everything with y > y0."""
    big = 1e4
    return Shape(lambda x, y: y0 - y, (-big, y0, big, big))


def halfplane_above(y0):
    big = 1e4
    return Shape(lambda x, y: y - y0, (-big, -big, big, y0))


# ---------------------------------------------------------------- colours

def vgrad(y0, c0, y1, c1):
    return lambda x, y: mix(c0, c1, (y - y0) / (y1 - y0))


def lgrad(x0, y0, c0, x1, y1, c1):
    dx, dy = x1 - x0, y1 - y0
    n = dx * dx + dy * dy
    return lambda x, y: mix(c0, c1, ((x - x0) * dx + (y - y0) * dy) / n)


def ball(cx, cy, r, base, light=0.45, dark=0.35):
    """Soft cartoon lighting: bright toward the upper left, darker lower right."""
    hi = shade(base, light)
    lo = shade(base, -dark)

    def f(x, y):
        t = ((x - cx) * 0.45 + (y - cy) * 0.9) / r  # -1..1 across the shape
        if t < -0.35:
            return mix(hi, base, (t + 1.0) / 0.65)
        return mix(base, lo, (t + 0.35) / 1.35)
    return f


# ---------------------------------------------------------------- canvas

class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        n = w * h
        self.r = [0.0] * n
        self.g = [0.0] * n
        self.b = [0.0] * n
        self.a = [0.0] * n
        self.ox, self.oy, self.s = 0.0, 0.0, 1.0

    def at(self, ox, oy, s=1.0):
        """Set the transform: local point p is drawn at (ox, oy) + s * p."""
        self.ox, self.oy, self.s = ox, oy, s
        return self

    def _blend(self, i, cov, col):
        ia = 1.0 - cov
        self.r[i] = col[0] * cov + self.r[i] * ia
        self.g[i] = col[1] * cov + self.g[i] * ia
        self.b[i] = col[2] * cov + self.b[i] * ia
        self.a[i] = cov + self.a[i] * ia

    def fill(self, shape, col, clip=None):
        if clip is not None:
            shape = shape & clip
        s, ox, oy = self.s, self.ox, self.oy
        x0, y0, x1, y1 = shape.bbox
        px0 = max(0, int(math.floor(ox + x0 * s)) - 1)
        py0 = max(0, int(math.floor(oy + y0 * s)) - 1)
        px1 = min(self.w, int(math.ceil(ox + x1 * s)) + 2)
        py1 = min(self.h, int(math.ceil(oy + y1 * s)) + 2)
        f = shape.sdf
        const = not callable(col)
        for py in range(py0, py1):
            ly = (py + 0.5 - oy) / s
            row = py * self.w
            for px in range(px0, px1):
                lx = (px + 0.5 - ox) / s
                cov = 0.5 - f(lx, ly) * s
                if cov <= 0.0:
                    continue
                if cov > 1.0:
                    cov = 1.0
                self._blend(row + px, cov, col if const else col(lx, ly))

    def outlined(self, shape, col, width=3.0, ink=None, clip=None):
        """Dark outline then the fill; width in local units."""
        self.fill(shape.grow(width), ink or INK, clip)
        self.fill(shape, col, clip)

    def keep(self, shape):
        """Keeps only what lies inside the shape (soft-edged), through the transform."""
        s, ox, oy = self.s, self.ox, self.oy
        for py in range(self.h):
            ly = (py + 0.5 - oy) / s
            row = py * self.w
            for px in range(self.w):
                cov = clamp(0.5 - shape.sdf((px + 0.5 - ox) / s, ly) * s)
                if cov < 1.0:
                    i = row + px
                    self.r[i] *= cov
                    self.g[i] *= cov
                    self.b[i] *= cov
                    self.a[i] *= cov

    def mask(self, m, x, y, col):
        """Blend a coverage mask (Mask) with its top-left at pixel (x, y)."""
        const = not callable(col)
        for my in range(m.h):
            py = y + my
            if py < 0 or py >= self.h:
                continue
            for mx in range(m.w):
                px = x + mx
                if px < 0 or px >= self.w:
                    continue
                cov = m.v[my * m.w + mx]
                if cov > 0.0:
                    self._blend(py * self.w + px, cov, col if const else col(px, py))

    def pixels(self, transparent=True):
        """Final 8-bit pixels. Sprites: opaque where coverage >= 1/2, else magenta."""
        out = []
        for i in range(self.w * self.h):
            a = self.a[i]
            if transparent and a < 0.5:
                out.append(MAGENTA)
                continue
            if transparent:
                c = (self.r[i] / a, self.g[i] / a, self.b[i] / a)
            else:
                c = (self.r[i], self.g[i], self.b[i])
            p = tuple(int(clamp(v, 0, 255) + 0.5) for v in c)
            if transparent:
                assert not (p[0] > 200 and p[2] > 200 and p[1] < 60), \
                    "sprite colour %r is too close to the transparent colour" % (p,)
            out.append(p)
        return out


INK = (42, 30, 48)


# ---------------------------------------------------------------- text

class Mask:
    def __init__(self, w, h, v):
        self.w, self.h, self.v = w, h, v


def text_mask(font, text, size, stroke=0, grow=0, pad=24):
    """Coverage mask of text rendered by ImageMagick, trimmed and padded.

    Masks made with the same text/size/stroke/pad but different 'grow'
    line up exactly, so they can be stacked as outlines.
    """
    cmd = ["convert", "-background", "black", "-fill", "white", "-font", font,
           "-pointsize", str(size)]
    if stroke:
        cmd += ["-stroke", "white", "-strokewidth", str(stroke)]
    cmd += ["label:" + text, "-trim", "+repage", "-bordercolor", "black",
            "-border", str(pad)]
    if grow:
        cmd += ["-morphology", "Dilate", "Disk:%g" % grow]
    cmd += ["-depth", "8", "pgm:-"]
    data = subprocess.run(cmd, check=True, capture_output=True).stdout
    parts = data.split(b"\n", 3)
    assert parts[0] == b"P5"
    w, h = map(int, parts[1].split())
    raw = parts[3]
    return Mask(w, h, [b / 255.0 for b in raw[:w * h]])


# ---------------------------------------------------------------- BMP

def write_bmp(path, w, h, pixels):
    """24-bit BI_RGB, bottom-up, rows padded to 4 bytes."""
    stride = (w * 3 + 3) & ~3
    pad = b"\0" * (stride - w * 3)
    body = bytearray()
    for y in range(h - 1, -1, -1):
        row = pixels[y * w:(y + 1) * w]
        for (r, g, b) in row:
            body += bytes((b, g, r))
        body += pad
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + body)


# ---------------------------------------------------------------- PNG

def downsample(canvas, k):
    """8-bit RGBA pixels of a canvas shrunk by a whole factor k: each pixel is the
    mean of a k x k block (colours weighted by coverage), so edges come out soft."""
    w, h = canvas.w // k, canvas.h // k
    out = []
    for y in range(h):
        for x in range(w):
            r = g = b = a = 0.0
            for sy in range(y * k, y * k + k):
                row = sy * canvas.w
                for sx in range(x * k, x * k + k):
                    i = row + sx
                    r += canvas.r[i]; g += canvas.g[i]; b += canvas.b[i]; a += canvas.a[i]
            if a <= 0.0:
                out.append((0, 0, 0, 0))
                continue
            out.append(tuple(int(clamp(v / a, 0, 255) + 0.5) for v in (r, g, b)) +
                       (int(clamp(a / (k * k), 0, 1) * 255 + 0.5),))
    return w, h, out


def write_png(path, w, h, pixels):
    """8-bit RGBA, non-interlaced, no ancillary chunks: the same pixels give the same bytes."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = bytearray()
    for y in range(h):
        raw.append(0)  # filter: none
        for p in pixels[y * w:(y + 1) * w]:
            raw += bytes(p)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))
