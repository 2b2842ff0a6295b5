"""Small helpers for writing SVG that the game's loader (SDL_image's built-in renderer) draws.

That renderer knows paths, basic shapes, solid fills, strokes, linear and radial gradients and
transforms, and nothing else. Two of its habits shape these helpers:
- gradient coordinates in objectBoundingBox units are only honoured as percentages, so every
  gradient here is written in userSpaceOnUse with absolute coordinates;
- group opacity is applied to each child on its own, so overlapping children in a faded group
  show their overlap. Soft shadows are therefore single shapes with a fading radial gradient.
"""

import math
import os


def fmt(v):
    """Compact number text: at most two decimals, no trailing zeros."""
    if isinstance(v, str):
        return v
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pts(points):
    return " ".join(f"{fmt(x)},{fmt(y)}" for x, y in points)


# ---- colours -----------------------------------------------------------------------------------

def rgb(hexstr):
    h = hexstr.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def hexc(c):
    return "#%02x%02x%02x" % tuple(max(0, min(255, round(v))) for v in c)


def mix(a, b, t):
    """Blend colour a toward b by t (0 = a, 1 = b); both as hex text."""
    ca, cb = rgb(a), rgb(b)
    return hexc(tuple(x + (y - x) * t for x, y in zip(ca, cb)))


def lighten(c, t):
    return mix(c, "#ffffff", t)


def darken(c, t):
    return mix(c, "#000000", t)


# ---- documents ---------------------------------------------------------------------------------

class Svg:
    """One SVG document; `add` appends body markup, the gradient helpers return url(#id) texts."""

    def __init__(self, w, h, vb=None):
        self.w, self.h = w, h
        self.vb = vb or (0, 0, w, h)
        self.defs = []
        self.body = []
        self._n = 0

    def _id(self, prefix):
        self._n += 1
        return f"{prefix}{self._n}"

    @staticmethod
    def _stops(stops):
        out = []
        for st in stops:
            off, col = st[0], st[1]
            op = st[2] if len(st) > 2 else 1
            a = f' stop-opacity="{fmt(op)}"' if op != 1 else ""
            out.append(f'<stop offset="{fmt(off)}" stop-color="{col}"{a}/>')
        return "".join(out)

    def lin(self, x1, y1, x2, y2, stops):
        gid = self._id("g")
        self.defs.append(
            f'<linearGradient id="{gid}" gradientUnits="userSpaceOnUse" x1="{fmt(x1)}" '
            f'y1="{fmt(y1)}" x2="{fmt(x2)}" y2="{fmt(y2)}">{self._stops(stops)}</linearGradient>')
        return f"url(#{gid})"

    def rad(self, cx, cy, r, stops, ry=None, rot=0):
        """Radial gradient centred at (cx, cy); with ry it is an ellipse of radii r x ry."""
        gid = self._id("r")
        if ry is None and rot == 0:
            self.defs.append(
                f'<radialGradient id="{gid}" gradientUnits="userSpaceOnUse" cx="{fmt(cx)}" '
                f'cy="{fmt(cy)}" r="{fmt(r)}">{self._stops(stops)}</radialGradient>')
        else:
            ry = r if ry is None else ry
            tr = f"translate({fmt(cx)} {fmt(cy)})"
            if rot:
                tr += f" rotate({fmt(rot)})"
            tr += f" scale({fmt(r)} {fmt(ry)})"
            self.defs.append(
                f'<radialGradient id="{gid}" gradientUnits="userSpaceOnUse" cx="0" cy="0" r="1" '
                f'gradientTransform="{tr}">{self._stops(stops)}</radialGradient>')
        return f"url(#{gid})"

    def add(self, markup):
        self.body.append(markup)
        return self

    def text(self):
        vb = " ".join(fmt(v) for v in self.vb)
        defs = f"<defs>{''.join(self.defs)}</defs>\n" if self.defs else ""
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{fmt(self.w)}" '
                f'height="{fmt(self.h)}" viewBox="{vb}">\n{defs}' + "\n".join(self.body) + "\n</svg>\n")

    def save(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(self.text())


# ---- markup ------------------------------------------------------------------------------------

def attrs(fill=None, stroke=None, sw=None, op=None, fop=None, sop=None, extra=""):
    a = []
    a.append(f'fill="{fill}"' if fill else 'fill="none"')
    if stroke:
        a.append(f'stroke="{stroke}"')
        if sw is not None:
            a.append(f'stroke-width="{fmt(sw)}"')
        a.append('stroke-linejoin="round" stroke-linecap="round"')
    if op is not None and op != 1:
        a.append(f'opacity="{fmt(op)}"')
    if fop is not None and fop != 1:
        a.append(f'fill-opacity="{fmt(fop)}"')
    if sop is not None and sop != 1:
        a.append(f'stroke-opacity="{fmt(sop)}"')
    if extra:
        a.append(extra)
    return " ".join(a)


def path(d, **kw):
    return f'<path d="{d}" {attrs(**kw)}/>'


def rect(x, y, w, h, r=0, **kw):
    rr = f' rx="{fmt(r)}" ry="{fmt(r)}"' if r else ""
    return f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}"{rr} {attrs(**kw)}/>'


def circle(cx, cy, r, **kw):
    return f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}" {attrs(**kw)}/>'


def ellipse(cx, cy, rx, ry, **kw):
    return f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(rx)}" ry="{fmt(ry)}" {attrs(**kw)}/>'


def poly(points, **kw):
    return f'<polygon points="{pts(points)}" {attrs(**kw)}/>'


def line(x1, y1, x2, y2, **kw):
    kw.setdefault("fill", None)
    return (f'<line x1="{fmt(x1)}" y1="{fmt(y1)}" x2="{fmt(x2)}" y2="{fmt(y2)}" '
            f'{attrs(**kw)}/>')


def group(children, transform=None, op=None):
    t = f' transform="{transform}"' if transform else ""
    o = f' opacity="{fmt(op)}"' if op is not None and op != 1 else ""
    return f"<g{t}{o}>" + "".join(children) + "</g>"


# ---- shape paths -------------------------------------------------------------------------------

def rrect_d(x, y, w, h, r):
    """Rounded rectangle as a path (so it can be combined with other sub-paths)."""
    r = min(r, w / 2, h / 2)
    return (f"M{fmt(x + r)} {fmt(y)}H{fmt(x + w - r)}A{fmt(r)} {fmt(r)} 0 0 1 {fmt(x + w)} {fmt(y + r)}"
            f"V{fmt(y + h - r)}A{fmt(r)} {fmt(r)} 0 0 1 {fmt(x + w - r)} {fmt(y + h)}"
            f"H{fmt(x + r)}A{fmt(r)} {fmt(r)} 0 0 1 {fmt(x)} {fmt(y + h - r)}"
            f"V{fmt(y + r)}A{fmt(r)} {fmt(r)} 0 0 1 {fmt(x + r)} {fmt(y)}Z")


def star_points(cx, cy, ro, ri, n=5, rot=-90):
    out = []
    for i in range(n * 2):
        a = math.radians(rot + i * 180 / n)
        r = ro if i % 2 == 0 else ri
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def round_star_d(cx, cy, ro, ri, n=5, rot=-90, soft=0.18):
    """A star with softly rounded tips (quadratic corners), friendlier than sharp points."""
    p = star_points(cx, cy, ro, ri, n, rot)
    m = len(p)
    d = []
    for i in range(m):
        a, b, c = p[i - 1], p[i], p[(i + 1) % m]
        t = soft if i % 2 == 0 else soft * 0.6
        s = (b[0] + (a[0] - b[0]) * t, b[1] + (a[1] - b[1]) * t)
        e = (b[0] + (c[0] - b[0]) * t, b[1] + (c[1] - b[1]) * t)
        d.append(("M" if i == 0 else "L") + f"{fmt(s[0])} {fmt(s[1])}")
        d.append(f"Q{fmt(b[0])} {fmt(b[1])} {fmt(e[0])} {fmt(e[1])}")
    return "".join(d) + "Z"


def polar(cx, cy, r, deg):
    a = math.radians(deg)
    return cx + r * math.cos(a), cy + r * math.sin(a)


def arc_d(cx, cy, r, a0, a1):
    """Open circular arc from angle a0 to a1 (degrees, clockwise on screen)."""
    x0, y0 = polar(cx, cy, r, a0)
    x1, y1 = polar(cx, cy, r, a1)
    large = 1 if (a1 - a0) % 360 > 180 else 0
    return f"M{fmt(x0)} {fmt(y0)}A{fmt(r)} {fmt(r)} 0 {large} 1 {fmt(x1)} {fmt(y1)}"


def sparkle_d(x, y, s):
    """A four-point twinkle with concave sides."""
    return (f"M{fmt(x)} {fmt(y - s)}Q{fmt(x)} {fmt(y)} {fmt(x + s)} {fmt(y)}Q{fmt(x)} {fmt(y)} "
            f"{fmt(x)} {fmt(y + s)}Q{fmt(x)} {fmt(y)} {fmt(x - s)} {fmt(y)}Q{fmt(x)} {fmt(y)} "
            f"{fmt(x)} {fmt(y - s)}Z")


def heart_d(cx, cy, s):
    """Heart of about 2s wide, centred on (cx, cy)."""
    return (f"M{fmt(cx)} {fmt(cy + s * 0.95)}"
            f"C{fmt(cx - s * 0.25)} {fmt(cy + s * 0.7)} {fmt(cx - s * 1.05)} {fmt(cy + s * 0.25)} "
            f"{fmt(cx - s * 1.0)} {fmt(cy - s * 0.3)}"
            f"C{fmt(cx - s * 0.95)} {fmt(cy - s * 0.85)} {fmt(cx - s * 0.2)} {fmt(cy - s * 1.0)} "
            f"{fmt(cx)} {fmt(cy - s * 0.45)}"
            f"C{fmt(cx + s * 0.2)} {fmt(cy - s * 1.0)} {fmt(cx + s * 0.95)} {fmt(cy - s * 0.85)} "
            f"{fmt(cx + s * 1.0)} {fmt(cy - s * 0.3)}"
            f"C{fmt(cx + s * 1.05)} {fmt(cy + s * 0.25)} {fmt(cx + s * 0.25)} {fmt(cy + s * 0.7)} "
            f"{fmt(cx)} {fmt(cy + s * 0.95)}Z")


# ---- recurring looks ---------------------------------------------------------------------------

def soft_shadow(svg, cx, cy, rx, ry, alpha=0.35, color="#1a1030"):
    """An elliptical shadow that fades to nothing at its edge."""
    g = svg.rad(cx, cy, rx, [(0, color, alpha), (0.55, color, alpha * 0.55), (1, color, 0)], ry=ry)
    return ellipse(cx, cy, rx, ry, fill=g)


def gloss_v(svg, y0, y1, top, bottom):
    """Vertical two-colour gradient (top to bottom)."""
    return svg.lin(0, y0, 0, y1, [(0, top), (1, bottom)])
