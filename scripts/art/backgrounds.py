"""Backgrounds, 720 x 1280 portrait. The board sits roughly between y 300 and y 1050, so the
scenes keep their detail at the edges (sky, ground, corners) and stay soft in the middle."""

import math
import random

from svgkit import (Svg, circle, ellipse, group, lighten, darken, path, poly, rect, fmt,
                    round_star_d, sparkle_d)

W, H = 720, 1280


def wave_d(y, amp, period, phase=0, x0=0, x1=W, bottom=None, step=20):
    """A smooth wavy line from x0 to x1 around height y; closed down to `bottom` if given."""
    pts = []
    x = x0
    while x <= x1 + 0.01:
        pts.append((x, y + amp * math.sin((x / period + phase) * 2 * math.pi)))
        x += step
    d = f"M{fmt(pts[0][0])} {fmt(pts[0][1])}"
    for i in range(1, len(pts)):
        # quadratic midpoints keep the curve smooth with few numbers
        px, py = pts[i - 1]
        cx, cy = pts[i]
        d += f"Q{fmt(px)} {fmt(py)} {fmt((px + cx) / 2)} {fmt((py + cy) / 2)}"
    d += f"L{fmt(pts[-1][0])} {fmt(pts[-1][1])}"
    if bottom is not None:
        d += f"L{fmt(x1)} {fmt(bottom)}L{fmt(x0)} {fmt(bottom)}Z"
    return d


def hill_d(points, bottom=H):
    """A ridge through the given (x, y) points with smooth curves, closed to the bottom."""
    d = f"M{fmt(points[0][0])} {fmt(points[0][1])}"
    for i in range(1, len(points)):
        (x0, y0), (x1, y1) = points[i - 1], points[i]
        mx = (x0 + x1) / 2
        d += f"C{fmt(mx)} {fmt(y0)} {fmt(mx)} {fmt(y1)} {fmt(x1)} {fmt(y1)}"
    d += f"L{fmt(points[-1][0])} {fmt(bottom)}L{fmt(points[0][0])} {fmt(bottom)}Z"
    return d


def bokeh(svg, x, y, r, a, col="#ffffff"):
    g = svg.rad(x, y, r, [(0, col, a), (0.7, col, a * 0.6), (1, col, 0)])
    return circle(x, y, r, fill=g)


def glow(svg, x, y, r, col, a, ry=None):
    g = svg.rad(x, y, r, [(0, col, a), (0.4, col, a * 0.5), (1, col, 0)], ry=ry)
    return ellipse(x, y, r, ry or r, fill=g)


# ---- scenes ------------------------------------------------------------------------------------

def ocean(svg):
    rnd = random.Random(11)
    out = [rect(0, 0, W, H, fill=svg.lin(0, 0, 0, H, [(0, "#9ff2ee"), (0.2, "#52cbe0"),
                                                     (0.55, "#2390cc"), (1, "#154f98")]))]
    # light from the surface
    for x, w, tilt, a in [(60, 90, 60, 0.22), (210, 60, 90, 0.16), (330, 120, 120, 0.2),
                          (500, 70, 150, 0.15), (610, 100, 180, 0.18)]:
        g = svg.lin(0, 0, 0, 1000, [(0, "#ffffff", a), (0.6, "#ffffff", a * 0.3), (1, "#ffffff", 0)])
        out.append(poly([(x, -10), (x + w, -10), (x + w + tilt + w * 1.6, 1000),
                         (x + tilt - w * 0.4, 1000)], fill=g))
    # the surface shimmering above
    for i, (y, a) in enumerate([(30, 0.35), (70, 0.25), (115, 0.16)]):
        out.append(path(wave_d(y, 7, 160 + 40 * i, i * 0.3), stroke="#ffffff", sw=5 - i,
                        sop=a))
    # soft bokeh specks
    for _ in range(14):
        x, y = rnd.uniform(20, 700), rnd.uniform(150, 1100)
        out.append(bokeh(svg, x, y, rnd.uniform(8, 26), rnd.uniform(0.08, 0.18)))
    # reef silhouettes and sea grass at the edges, far and pale
    far = "#1b6fa6"
    out.append(path(hill_d([(0, 1060), (90, 1010), (200, 1075), (330, 1040), (480, 1090),
                            (600, 1030), (720, 1060)]), fill=far, fop=0.55))
    for x0, h, sway, wdt in [(30, 330, 26, 16), (62, 250, -20, 12), (660, 360, -28, 16),
                             (692, 260, 18, 12), (610, 200, 22, 10)]:
        y0 = 1150
        d = (f"M{x0} {y0}C{x0 + sway} {y0 - h * 0.3} {x0 - sway} {y0 - h * 0.6} "
             f"{x0 + sway * 0.6} {y0 - h}")
        out.append(path(d, stroke="#17806e", sw=wdt, sop=0.75))
        out.append(path(d, stroke="#3fb59a", sw=wdt * 0.35, sop=0.5))
    # sand
    sand = svg.lin(0, 1120, 0, H, [(0, "#f7dfa6"), (1, "#d9ae6a")])
    out.append(path(hill_d([(0, 1165), (160, 1140), (340, 1175), (520, 1145), (720, 1170)]),
                    fill=sand))
    out.append(path(hill_d([(0, 1210), (240, 1190), (470, 1225), (720, 1200)]),
                    fill="#e9c584", fop=0.7))
    # a starfish and a shell
    out.append(path(star_d(150, 1228, 22, 10, -80), fill="#ff8c7a", stroke="#d85a4a", sw=2))
    for r, a in [(16, 0.9)]:
        out.append(path(f"M540 1240a{r} {r} 0 0 1 {2 * r} 0Z", fill="#ffd9e4", stroke="#e39ab2",
                        sw=2, fop=a))
        for k in range(1, 4):
            out.append(path(f"M{540 + r} 1240L{fmt(540 + r + r * math.cos(math.pi * (1 - k / 4)))} "
                            f"{fmt(1240 - r * math.sin(math.pi * (1 - k / 4)))}",
                            stroke="#e39ab2", sw=1.5))
    return out


def star_d(cx, cy, ro, ri, rot=-90):
    return round_star_d(cx, cy, ro, ri, 5, rot, soft=0.25)


def sunset(svg):
    out = [rect(0, 0, W, H, fill=svg.lin(0, 0, 0, H, [(0, "#6c5cc4"), (0.3, "#c77bb8"),
                                                     (0.5, "#f59aa0"), (0.66, "#ffc58c"),
                                                     (0.75, "#ffe0a0")]))]
    out.append(glow(svg, 360, 900, 520, "#fff1c0", 0.6, ry=420))
    out.append(circle(360, 900, 110, fill=svg.lin(0, 790, 0, 1010, [(0, "#fff8d6"),
                                                                     (1, "#ffd27a")])))
    # clouds: overlapping puffs, each soft, drawn in one colour so overlaps stay calm
    for cx, cy, s, a in [(140, 260, 1.0, 0.3), (560, 170, 0.8, 0.26), (470, 470, 0.6, 0.2)]:
        d = ""
        for dx, dy, r in [(-60, 10, 34), (-20, -12, 44), (30, -4, 38), (70, 12, 28), (0, 18, 40)]:
            x, y, rr = cx + dx * s * 1.6, cy + dy * s * 1.6, r * s * 1.6
            d += f"M{fmt(x - rr)} {fmt(y)}a{fmt(rr)} {fmt(rr)} 0 1 0 {fmt(2 * rr)} 0a{fmt(rr)} {fmt(rr)} 0 1 0 {fmt(-2 * rr)} 0Z"
        out.append(path(d, fill="#fff0f5", fop=a, extra='fill-rule="nonzero"'))
    # rolling hills, far to near
    layers = [
        ("#e88aa0", [(0, 960), (150, 925), (330, 975), (520, 930), (720, 965)]),
        ("#c66c9f", [(0, 1010), (200, 985), (420, 1035), (600, 990), (720, 1010)]),
        ("#94529a", [(0, 1090), (170, 1060), (380, 1110), (560, 1070), (720, 1100)]),
        ("#623a86", [(0, 1180), (240, 1150), (470, 1195), (720, 1160)]),
    ]
    for col, pts in layers:
        out.append(path(hill_d(pts), fill=svg.lin(0, min(y for _, y in pts), 0, H,
                                                  [(0, col), (1, darken(col, 0.25))])))
        out.append(path(hill_d(pts).split("L")[0], stroke=lighten(col, 0.35), sw=3, sop=0.6))
    # round trees on the middle ridge
    for x, y, r in [(110, 1000, 16), (140, 995, 12), (600, 1000, 18), (632, 1006, 12)]:
        out.append(path(f"M{x} {y}V{y + r * 1.6}", stroke="#7a3f7e", sw=4))
        out.append(circle(x, y, r, fill="#a05a9a"))
        out.append(circle(x - r * 0.3, y - r * 0.3, r * 0.4, fill="#c987bd", fop=0.6))
    return out


def winter(svg):
    rnd = random.Random(5)
    out = [rect(0, 0, W, H, fill=svg.lin(0, 0, 0, H, [(0, "#0d1846"), (0.45, "#22357a"),
                                                     (0.8, "#4f56a2"), (1, "#7a78bf")]))]
    out.append(glow(svg, 360, 1150, 600, "#9aa8ff", 0.35, ry=380))
    for _ in range(70):
        x, y = rnd.uniform(5, 715), rnd.uniform(5, 900)
        r = rnd.choice([1.2, 1.5, 1.8, 2.2, 2.8])
        out.append(circle(x, y, r, fill="#ffffff", fop=rnd.uniform(0.35, 0.9) * (1 - y / 1400)))
    for x, y, s in [(90, 140, 9), (300, 80, 7), (640, 420, 8), (170, 520, 6), (420, 300, 6)]:
        out.append(path(sparkle_d(x, y, s), fill="#ffffff", fop=0.85))
    # the moon with its halo
    out.append(glow(svg, 560, 210, 200, "#fff3c8", 0.35))
    out.append(circle(560, 210, 62, fill=svg.lin(520, 160, 600, 270, [(0, "#fffbe8"),
                                                                       (1, "#f3dfa6")])))
    for x, y, r in [(540, 190, 10), (585, 232, 8), (572, 182, 5), (540, 240, 6)]:
        out.append(circle(x, y, r, fill="#e8cf8e", fop=0.5))
    # snowy hills, with a bright edge where the moonlight falls
    layers = [
        ("#9fb0e6", [(0, 1020), (180, 990), (400, 1040), (590, 995), (720, 1020)]),
        ("#c3d0f5", [(0, 1100), (230, 1070), (460, 1115), (720, 1080)]),
        ("#e6eeff", [(0, 1190), (200, 1160), (420, 1200), (720, 1170)]),
    ]
    trees = {0: [(80, 1000, 0.7), (120, 1006, 0.55), (640, 1002, 0.75)],
             1: [(560, 1090, 1.0), (600, 1098, 0.75)], 2: [(110, 1175, 1.2)]}
    for i, (col, pts) in enumerate(layers):
        out.append(path(hill_d(pts), fill=svg.lin(0, min(y for _, y in pts), 0, H,
                                                  [(0, col), (1, darken(col, 0.18))])))
        out.append(path(hill_d(pts).split("L")[0], stroke="#ffffff", sw=3, sop=0.7))
        for x, y, s in trees.get(i, []):
            out += pine(x, y, s)
    return out


def pine(x, y, s):
    out = [rect(x - 4 * s, y - 10 * s, 8 * s, 14 * s, fill="#3b2a5a")]
    for k, (w, h, yy) in enumerate([(34, 34, -10), (27, 30, -30), (19, 26, -48)]):
        yb = y + yy * s
        out.append(poly([(x - w * s, yb), (x + w * s, yb), (x, yb - h * s)], fill="#1f3a6b"))
        out.append(poly([(x - w * 0.45 * s, yb - h * 0.55 * s), (x + w * 0.45 * s, yb - h * 0.55 * s),
                         (x, yb - h * s)], fill="#f2f6ff"))
    return out


def blossom(svg):
    rnd = random.Random(3)
    out = [rect(0, 0, W, H, fill=svg.lin(0, 0, 0, H, [(0, "#ffc9dc"), (0.45, "#fff0f3"),
                                                     (0.8, "#eaf7df"), (1, "#d3efc4")]))]
    out.append(glow(svg, 360, 520, 420, "#ffffff", 0.5, ry=380))
    # distant hills
    out.append(path(hill_d([(0, 1040), (200, 1000), (420, 1050), (600, 1010), (720, 1030)]),
                    fill="#bfe5c0"))
    out.append(path(hill_d([(0, 1120), (260, 1090), (500, 1135), (720, 1100)]),
                    fill=svg.lin(0, 1090, 0, H, [(0, "#9dd79f"), (1, "#74bd7f")])))
    # grass tufts
    for x in range(20, 720, 64):
        y = 1230 + rnd.uniform(-12, 12)
        out.append(path(f"M{x} {fmt(y)}q4 -22 10 -26q-2 14 2 26zM{x + 10} {fmt(y)}q8 -18 16 -18"
                        f"q-8 8 -8 18z", fill="#5fae6d"))
    # branches from the top corners with clusters of blossoms
    out.append(path("M-10 120C80 110 150 60 250 80C300 90 340 70 380 40", stroke="#7a4a3a",
                    sw=14))
    out.append(path("M120 100C150 140 200 160 240 170", stroke="#7a4a3a", sw=8))
    out.append(path("M730 230C640 220 600 180 520 190C470 196 440 180 410 150", stroke="#7a4a3a",
                    sw=13))
    out.append(path("M620 205C600 250 560 270 520 280", stroke="#7a4a3a", sw=7))
    spots = [(40, 100), (95, 120), (150, 70), (200, 88), (250, 78), (300, 70), (360, 46),
             (170, 150), (235, 172), (130, 130), (700, 215), (650, 205), (580, 182), (520, 190),
             (460, 170), (415, 148), (600, 240), (545, 275), (500, 282), (660, 250)]
    for x, y in spots:
        out += flower(x + rnd.uniform(-6, 6), y + rnd.uniform(-6, 6), rnd.uniform(12, 17),
                      rnd.uniform(0, 72))
    # petals resting on the ground and floating low
    for _ in range(16):
        x, y = rnd.uniform(10, 710), rnd.uniform(1110, 1270)
        out.append(petal(x, y, rnd.uniform(5, 8), rnd.uniform(0, 360), 0.85))
    return out


def flower(x, y, r, rot):
    out = []
    for k in range(5):
        out.append(petal(x, y, r, rot + k * 72, 1, anchor_centre=True))
    out.append(circle(x, y, r * 0.28, fill="#ff7fa8"))
    out.append(circle(x, y, r * 0.12, fill="#ffe38a"))
    return [group(out)]


def petal(x, y, r, rot, a, anchor_centre=False):
    # a petal with a notched tip; anchored at its base on the flower's centre
    off = 0 if anchor_centre else r * 0.5
    d = (f"M0 {fmt(off)}C{fmt(-r * 0.7)} {fmt(off - r * 0.3)} {fmt(-r * 0.55)} {fmt(off - r)} "
         f"{fmt(-r * 0.15)} {fmt(off - r)}L0 {fmt(off - r * 0.85)}L{fmt(r * 0.15)} {fmt(off - r)}"
         f"C{fmt(r * 0.55)} {fmt(off - r)} {fmt(r * 0.7)} {fmt(off - r * 0.3)} 0 {fmt(off)}Z")
    return (f'<g transform="translate({fmt(x)} {fmt(y)}) rotate({fmt(rot)})">'
            + path(d, fill="#ffc2d6", stroke="#f08cb0", sw=1.2, op=a) + "</g>")


def tiles(svg):
    out = [rect(0, 0, W, H, fill="#a7dcc9")]
    size, gap = 84, 6  # eight tiles across, grout at both edges
    shades = ["#c9f0e0", "#c1ecdb", "#cdf2e4"]
    n = 0
    y = 3
    while y < 1120:
        x = 3
        while x < W:
            c = shades[n % 3]
            out.append(rect(x, y, size, size, r=10, fill=c))
            out.append(rect(x + 8, y + 7, size * 0.42, 6, r=3, fill="#ffffff", fop=0.55))
            out.append(rect(x + 7, y + 15, 6, size * 0.3, r=3, fill="#ffffff", fop=0.35))
            x += size + gap
            n += 1
        n += 1
        y += size + gap
    # sunlight through a window we do not see
    for x, w, a in [(420, 120, 0.16), (580, 70, 0.12)]:
        g = svg.lin(0, 0, 0, 1100, [(0, "#ffffff", a), (1, "#ffffff", 0)])
        out.append(poly([(x, 0), (x + w, 0), (x + w - 330, 1100), (x - 330 - w * 0.3, 1100)],
                        fill=g))
    out.append(glow(svg, 360, 640, 460, "#ffffff", 0.28, ry=520))
    # the counter top and its front
    out.append(rect(0, 1108, W, 20, fill="#000000", fop=0.12))
    out.append(rect(0, 1100, W, 30, fill=svg.lin(0, 1100, 0, 1130, [(0, "#fff6e4"),
                                                                     (1, "#e9d2ad")])))
    out.append(rect(0, 1100, W, 4, fill="#ffffff", fop=0.8))
    out.append(rect(0, 1130, W, 150, fill=svg.lin(0, 1130, 0, H, [(0, "#f2a37a"),
                                                                   (1, "#d9805a")])))
    for x in range(0, W, 180):
        out.append(rect(x + 14, 1150, 152, 112, r=12, fill="#ffffff", fop=0.14, stroke="#b86a46",
                        sw=2, sop=0.35))
        out.append(rect(x + 74, 1170, 32, 8, r=4, fill="#fff3e0", fop=0.85))
    return out


SCENES = [
    ("bg0", "Skin_Back_00", "Ocean", ocean, "BgBubbles", 0, "ShopGold"),
    ("bg1", "Skin_Back_01", "Sunset Hills", sunset, "BgFireflies", 1000, "ShopGold"),
    ("bg2", "Skin_Back_02", "Winter Night", winter, "BgSnow", 0, "Login"),
    ("bg3", "Skin_Back_03", "Blossom Garden", blossom, "BgPetals", 0, "PassHigh"),
    ("bg4", "Skin_Back_04", "Mint Kitchen", tiles, "BgSparkles", 0, "ShopAds"),
]

THUMB_W, THUMB_H = 144, 256


def build(outdir):
    rows = []
    for key, name, english, draw, particle, price, get_from in SCENES:
        svg = Svg(W, H)
        svg.body = draw(svg)
        rel = f"backgrounds/{key}.svg"
        svg.save(f"{outdir}/{rel}")
        t = Svg(THUMB_W, THUMB_H)
        s = THUMB_W / W
        t.body = [group(draw(t), transform=f"scale({fmt(s)})"),
                  rect(1, 1, THUMB_W - 2, THUMB_H - 2, r=6, stroke="#ffffff", sw=2, sop=0.9)]
        trel = f"backgrounds/{key}_thumb.svg"
        t.save(f"{outdir}/{trel}")
        rows.append({"name": name, "background": rel, "thumb": trel, "particle": particle,
                     "price": price, "getFrom": get_from})
    return rows
