"""Plug skins in three mouth sizes, drawn on one 120 x 64 canvas that lies over the top of the
cup frame (same x, same top edge). Every plug seats on the mouth ellipse centred at y 47; the
part below it is inside the glass and is drawn paler, as seen through it."""

import math

from svgkit import Svg, ellipse, group, lighten, darken, path, rect, soft_shadow, fmt
from cups import PLUG_SIZES, MOUTH_Y

W, H = 120, 64
CX = 60
SIZES = ["Small", "Medium", "Large"]


def ell_d(cx, cy, rx, ry):
    return (f"M{fmt(cx - rx)} {fmt(cy)}a{fmt(rx)} {fmt(ry)} 0 1 0 {fmt(2 * rx)} 0"
            f"a{fmt(rx)} {fmt(ry)} 0 1 0 {fmt(-2 * rx)} 0Z")


def cylinder_d(hw_top, y_top, hw_bot, y_bot, k=0.22):
    """Side of a (possibly tapered) cylinder seen slightly from above: straight sides, a curved
    bottom edge; the top face ellipse is drawn separately."""
    rb = hw_bot * k
    return (f"M{fmt(CX - hw_top)} {fmt(y_top)}L{fmt(CX - hw_bot)} {fmt(y_bot)}"
            f"A{fmt(hw_bot)} {fmt(rb)} 0 0 0 {fmt(CX + hw_bot)} {fmt(y_bot)}"
            f"L{fmt(CX + hw_top)} {fmt(y_top)}Z")


def side_grad(svg, hw, light, mid, dark):
    return svg.lin(CX - hw, 0, CX + hw, 0, [(0, mid), (0.28, light), (0.62, mid), (1, dark)])


def inserted(svg, a, col, line_col, depth=13):
    """The part of a stopper that sits inside the neck, seen through the glass."""
    out = [path(cylinder_d(a - 0.5, MOUTH_Y, a - 3, MOUTH_Y + depth, k=0.16),
                fill=side_grad(svg, a, lighten(col, 0.35), col, darken(col, 0.2)),
                stroke=line_col, sw=1.4, sop=0.6)]
    out.append(path(cylinder_d(a - 0.5, MOUTH_Y, a - 3, MOUTH_Y + depth, k=0.16),
                    fill="#ffffff", fop=0.35))
    return out


# ---- the plugs ---------------------------------------------------------------------------------

def cork(svg, a):
    top, hw = 19, a + 3
    ln = "#6e4219"
    out = inserted(svg, a, "#d8a869", ln)
    side = cylinder_d(hw, top, hw - 1, MOUTH_Y, k=0.2)
    out.append(path(side, fill=side_grad(svg, hw, "#f2c98c", "#d49c5a", "#9d6530"),
                    stroke=ln, sw=2, sop=0.9))
    ry = hw * 0.22
    face = svg.lin(0, top - ry, 0, top + ry, [(0, "#f8dcaa"), (1, "#e2b274")])
    out.append(path(ell_d(CX, top, hw, ry), fill=face, stroke=ln, sw=2, sop=0.9))
    # pores: fixed little marks, spread in proportion to the size
    for fx, fy, r in [(-0.55, 0.1, 1.3), (-0.2, -0.3, 1.0), (0.25, 0.2, 1.4), (0.6, -0.1, 1.0),
                      (0.05, 0.5, 0.9), (-0.35, 0.45, 0.8)]:
        out.append(ellipse(CX + fx * hw, top + fy * ry, r * 1.3, r * 0.7, fill="#a8733c",
                           fop=0.7))
    for fx, fy in [(-0.7, 0.35), (-0.25, 0.6), (0.3, 0.4), (0.72, 0.7), (0.05, 0.15)]:
        out.append(ellipse(CX + fx * hw, top + 4 + fy * (MOUTH_Y - top - 6), 1.4, 0.9,
                           fill="#8e5a28", fop=0.55))
    out.append(rect(CX - hw + 4, top + 4, 4, MOUTH_Y - top - 6, r=2, fill="#ffffff", fop=0.35))
    return out


def rubber(svg, a):
    top, hw_top, hw_seat = 22, a + 6, a + 1
    ln = "#7a1712"
    out = inserted(svg, a - 1, "#f06a5c", ln)
    side = cylinder_d(hw_top, top, hw_seat, MOUTH_Y, k=0.2)
    out.append(path(side, fill=side_grad(svg, hw_top, "#ff9c8c", "#ec4b3c", "#a8261d"),
                    stroke=ln, sw=2, sop=0.9))
    ry = hw_top * 0.22
    face = svg.lin(0, top - ry, 0, top + ry, [(0, "#ffb3a6"), (1, "#f26656")])
    out.append(path(ell_d(CX, top, hw_top, ry), fill=face, stroke=ln, sw=2, sop=0.9))
    # the bore hole of a laboratory stopper
    out.append(ellipse(CX, top + 0.5, max(4, a * 0.18), max(1.4, ry * 0.32), fill="#7a1712",
                       fop=0.85))
    out.append(path(f"M{fmt(CX - hw_top + 5)} {top + 4}L{fmt(CX - hw_seat + 4)} {MOUTH_Y - 3}",
                    stroke="#ffffff", sw=3.2, sop=0.55))
    out.append(ellipse(CX - hw_top * 0.35, top - ry * 0.25, hw_top * 0.3, ry * 0.3,
                       fill="#ffffff", fop=0.5))
    return out


def gift(svg, a):
    """A little wrapped lid with a ribbon and a bow: the plug every player is given."""
    hw = a + 6
    y0, y1 = 30, 53
    ln = "#9c1d4d"
    out = [path(cylinder_d(hw, y0, hw, y1, k=0.2),
                fill=side_grad(svg, hw, "#ff9fc0", "#ff5c8e", "#c72f63"), stroke=ln, sw=2,
                sop=0.9)]
    ry = hw * 0.2
    out.append(path(ell_d(CX, y0, hw, ry), fill="#ff8fb5", stroke=ln, sw=2, sop=0.9))
    rib = svg.lin(CX - 6, 0, CX + 6, 0, [(0, "#f5b318"), (0.4, "#ffe27a"), (1, "#e39a0c")])
    out.append(path(f"M{CX - 6} {y0 + ry * 0.9}V{y1 + hw * 0.2 * 0.85}"
                    f"Q{CX} {y1 + hw * 0.2 + 0.8} {CX + 6} {y1 + hw * 0.2 * 0.85}V{y0 + ry * 0.9}Z",
                    fill=rib, stroke="#a86a00", sw=1.2, sop=0.7))
    out.append(rect(CX - hw + 4, y0 + 5, 3.5, y1 - y0 - 7, r=1.75, fill="#ffffff", fop=0.4))
    # the bow: two loops, two tails and a knot; its span follows the lid
    lr = 8 + a * 0.32
    loop = svg.lin(0, y0 - 24, 0, y0 + 2, [(0, "#ffe680"), (1, "#f0a10f")])
    for side in (-1, 1):
        lx = CX + side * (lr * 0.95)
        ang = -25 * side
        out.append(f'<g transform="translate({fmt(lx)} {fmt(y0 - 9)}) rotate({fmt(ang)})">'
                   + path(f"M{fmt(-side * lr)} 4C{fmt(-side * lr * 0.7)} -12 {fmt(side * lr * 0.9)} -14 "
                          f"{fmt(side * lr)} -2C{fmt(side * lr * 0.9)} 8 {fmt(-side * lr * 0.2)} 10 "
                          f"{fmt(-side * lr)} 4Z", fill=loop, stroke="#a86a00", sw=1.6, sop=0.85)
                   + ellipse(side * lr * 0.25, -2, lr * 0.42, lr * 0.2, fill="#c47a00", fop=0.55)
                   + path(f"M{fmt(-side * lr * 0.6)} -3C{fmt(-side * lr * 0.3)} -9 {fmt(side * lr * 0.3)} -10 "
                          f"{fmt(side * lr * 0.7)} -6", stroke="#ffffff", sw=2, sop=0.7)
                   + "</g>")
        out.append(path(f"M{CX} {y0 - 6}L{fmt(CX + side * lr * 0.9)} {y0 + 8}"
                        f"L{fmt(CX + side * lr * 0.55)} {y0 + 9}L{CX} {y0 - 2}Z",
                        fill="#f5b318", stroke="#a86a00", sw=1.3, sop=0.8))
    out.append(ellipse(CX, y0 - 8, 6.5, 6, fill="#ffd24a", stroke="#a86a00", sw=1.6, sop=0.9))
    out.append(ellipse(CX - 2, y0 - 10, 2.5, 1.8, fill="#ffffff", fop=0.7))
    return out


def crystal(svg, a):
    """A faceted gem on a glass stem."""
    ln = "#3b3a9c"
    out = inserted(svg, a - 2, "#bfe7ff", "#3a7aa8", depth=12)
    # collar disc where the stem meets the mouth
    # a golden collar where the stem meets the mouth
    cw = a + 1
    gold = side_grad(svg, cw, "#fff2b0", "#f2b83a", "#a8700c")
    out.append(path(cylinder_d(cw, 41, cw, 48, k=0.18), fill=gold, stroke="#7a4e06", sw=1.6,
                    sop=0.9))
    out.append(path(ell_d(CX, 41, cw, cw * 0.18), fill="#ffe07a", stroke="#7a4e06", sw=1.4,
                    sop=0.9))
    out.append(path(cylinder_d(6, 34, 6, 42, k=0.3), fill=side_grad(svg, 6, "#f0fbff", "#bfe7ff", "#7ab8dc"),
                    stroke="#3a7aa8", sw=1.2, sop=0.7))
    w = min(a + 8, 40)
    t = 4
    tl, tr = CX - w * 0.55, CX + w * 0.55
    girdle = 17
    tip = 40
    facets = [
        ([(tl, t), (tr, t), (CX + w * 0.3, girdle), (CX - w * 0.3, girdle)], "#e9e2ff"),
        ([(tl, t), (CX - w * 0.3, girdle), (CX - w, girdle)], "#c8b6ff"),
        ([(tr, t), (CX + w, girdle), (CX + w * 0.3, girdle)], "#9c86f0"),
        ([(CX - w, girdle), (CX - w * 0.3, girdle), (CX, tip)], "#b7a2ff"),
        ([(CX - w * 0.3, girdle), (CX + w * 0.3, girdle), (CX, tip)], "#d9ceff"),
        ([(CX + w * 0.3, girdle), (CX + w, girdle), (CX, tip)], "#7b62de"),
    ]
    outline = [(tl, t), (tr, t), (CX + w, girdle), (CX, tip), (CX - w, girdle)]
    glow = svg.rad(CX, 22, w + 8, [(0, "#ffffff", 0.45), (1, "#ffffff", 0)], ry=24)
    out.append(ellipse(CX, 22, w + 8, 24, fill=glow))
    for p, c in facets:
        out.append(path("M" + "L".join(f"{fmt(x)} {fmt(y)}" for x, y in p) + "Z", fill=c,
                        stroke="#ffffff", sw=0.8, sop=0.5))
    out.append(path("M" + "L".join(f"{fmt(x)} {fmt(y)}" for x, y in outline) + "Z",
                    stroke=ln, sw=2, sop=0.9))
    out.append(path(f"M{fmt(tl + 3)} {t + 2.5}L{fmt(CX - w * 0.1)} {t + 2.5}", stroke="#ffffff",
                    sw=2.2, sop=0.9))
    # a four-point glint
    gx, gy, gs = CX - w * 0.45, girdle + 2, 5
    out.append(path(f"M{fmt(gx)} {fmt(gy - gs)}Q{fmt(gx)} {fmt(gy)} {fmt(gx + gs)} {fmt(gy)}"
                    f"Q{fmt(gx)} {fmt(gy)} {fmt(gx)} {fmt(gy + gs)}Q{fmt(gx)} {fmt(gy)} "
                    f"{fmt(gx - gs)} {fmt(gy)}Q{fmt(gx)} {fmt(gy)} {fmt(gx)} {fmt(gy - gs)}Z",
                    fill="#ffffff"))
    return out


def metal(svg, a):
    """A knurled screw cap that closes over the rim."""
    hw = a + 9
    y0, y1 = 27, 55
    ln = "#46505e"
    out = [path(cylinder_d(hw, y0, hw, y1, k=0.2),
                fill=side_grad(svg, hw, "#ffffff", "#c3cbd5", "#7c8796"), stroke=ln, sw=2,
                sop=0.9)]
    n = max(7, int(hw / 3.2))
    for i in range(1, n):
        # ridges bunch up toward the sides, as on a cylinder
        u = -math.cos(math.pi * i / n)
        x = CX + u * (hw - 1)
        out.append(path(f"M{fmt(x)} {y0 + 4}V{fmt(y1 + hw * 0.2 * (1 - u * u) ** 0.5 - 3)}",
                        stroke="#5d6775", sw=1.1, sop=0.45))
    ry = hw * 0.2
    face = svg.lin(0, y0 - ry, 0, y0 + ry, [(0, "#ffffff"), (1, "#b7c0cb")])
    out.append(path(ell_d(CX, y0, hw, ry), fill=face, stroke=ln, sw=2, sop=0.9))
    out.append(path(ell_d(CX, y0, hw * 0.7, ry * 0.6), stroke="#8c96a3", sw=1.4, sop=0.7))
    out.append(ellipse(CX - hw * 0.3, y0 - ry * 0.2, hw * 0.28, ry * 0.28, fill="#ffffff", fop=0.9))
    out.append(rect(CX - hw + 4, y0 + 4, 4, y1 - y0 - 6, r=2, fill="#ffffff", fop=0.6))
    out.append(path(f"M{fmt(CX - hw)} {y1 - 5}A{fmt(hw)} {fmt(ry)} 0 0 0 {fmt(CX + hw)} {y1 - 5}",
                    stroke="#ffffff", sw=1.4, sop=0.5))
    return out


PLUGS = [
    # key, term, English, drawing, particle, price, source
    ("plug0", "Skin_Plug_00", "Cork", cork, "PlugBurstPuff", 0, "ShopGold"),
    ("plug1", "Skin_Plug_01", "Rubber Stopper", rubber, "PlugBurstPuff", 600, "ShopGold"),
    ("plug2", "Skin_Plug_02", "Gift Bow", gift, "PlugBurstConfetti", 0, "Gift"),
    ("plug3", "Skin_Plug_03", "Crystal Stopper", crystal, "PlugBurstShine", 0, "PassHigh"),
    ("plug4", "Skin_Plug_04", "Silver Cap", metal, "PlugBurstStars", 0, "ShopAds"),
]


def build(outdir):
    rows = []
    for key, name, english, draw, particle, price, get_from in PLUGS:
        row = {"name": name}
        for size in SIZES:
            svg = Svg(W, H)
            svg.body = draw(svg, PLUG_SIZES[size])
            rel = f"plugs/{key}_{size.lower()}.svg"
            svg.save(f"{outdir}/{rel}")
            row[size] = rel
        svg = Svg(160, 160)
        scale = 1.25
        svg.body = [soft_shadow(svg, 80, 128, 52, 8, alpha=0.3),
                    group(draw(svg, PLUG_SIZES["Large"]),
                          transform=f"translate({fmt(80 - CX * scale)} {fmt(80 - 34 * scale)}) "
                                    f"scale({fmt(scale)})")]
        rel = f"plugs/{key}_thumb.svg"
        svg.save(f"{outdir}/{rel}")
        row.update({"thumb": rel, "particle": particle, "price": price, "getFrom": get_from})
        rows.append(row)
    return rows
