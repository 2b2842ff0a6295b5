"""Particle sprites (64 x 64, white or near white so the engine can tint them) and the small
board pieces: the hidden-unit mark, the target marker, the busy spinner and the guide's yes/no signs."""

from svgkit import (Svg, circle, ellipse, path, rect, fmt, heart_d, round_star_d, sparkle_d,
                    polar, soft_shadow)

S = 64


def soft_circle(svg):
    g = svg.rad(32, 32, 30, [(0, "#ffffff"), (0.75, "#ffffff"), (1, "#ffffff", 0)])
    return [circle(32, 32, 30, fill=g)]


def glow(svg):
    g = svg.rad(32, 32, 32, [(0, "#ffffff"), (0.25, "#ffffff", 0.7), (0.6, "#ffffff", 0.2),
                             (1, "#ffffff", 0)])
    return [circle(32, 32, 32, fill=g)]


def sparkle(svg):
    # a long four-point twinkle over a short diagonal one
    return glow_under(svg, 0.5) + [path(sparkle_d(32, 32, 30), fill="#ffffff"),
                                   path(sparkle_d(32, 32, 14), fill="#ffffff",
                                        extra='transform="rotate(45 32 32)"', op=0.8)]


def glow_under(svg, a):
    g = svg.rad(32, 32, 22, [(0, "#ffffff", a), (1, "#ffffff", 0)])
    return [circle(32, 32, 22, fill=g)]


def star(svg):
    return [path(round_star_d(32, 34, 30, 14, 5, -90, 0.2), fill="#ffffff"),
            path(round_star_d(32, 35, 17, 8, 5, -90, 0.25), fill="#f2f2f2")]


def bubble(svg):
    g = svg.rad(32, 32, 29, [(0, "#ffffff", 0.05), (0.7, "#ffffff", 0.15), (0.92, "#ffffff", 0.7),
                             (1, "#ffffff", 0.9)])
    return [circle(32, 32, 29, fill=g),
            ellipse(22, 20, 8, 5, fill="#ffffff", fop=0.9,
                    extra='transform="rotate(-35 22 20)"'),
            circle(42, 44, 2.5, fill="#ffffff", fop=0.6)]


def confetti_rect(svg):
    return [rect(18, 8, 28, 48, r=4, fill="#ffffff"), rect(18, 8, 12, 48, r=4, fill="#e6e6e6")]


def confetti_curl(svg):
    return [path("M10 40C18 22 26 22 32 34C38 46 46 46 54 26", stroke="#ffffff", sw=9)]


def heart(svg):
    return [path(heart_d(32, 34, 28), fill="#ffffff"),
            ellipse(20, 22, 6, 4, fill="#e8e8e8", extra='transform="rotate(-35 20 22)"')]


def leaf(svg):
    return [path("M8 56C8 26 26 8 56 8C56 38 38 56 8 56Z", fill="#ffffff"),
            path("M12 52L44 20", stroke="#dddddd", sw=3)]


def petal(svg):
    return [path("M32 60C14 50 10 28 22 10L32 18L42 10C54 28 50 50 32 60Z", fill="#ffffff"),
            path("M32 54C26 44 26 32 30 24", stroke="#eeeeee", sw=3)]


def snowflake(svg):
    out = []
    for k in range(6):
        a = k * 60
        x, y = polar(32, 32, 28, a - 90)
        out.append(path(f"M32 32L{fmt(x)} {fmt(y)}", stroke="#ffffff", sw=5))
        for side in (-1, 1):
            bx, by = polar(32, 32, 17, a - 90)
            ex, ey = polar(bx, by, 9, a - 90 + side * 45)
            out.append(path(f"M{fmt(bx)} {fmt(by)}L{fmt(ex)} {fmt(ey)}", stroke="#ffffff", sw=4))
    out.append(circle(32, 32, 5, fill="#ffffff"))
    return out


def drop(svg):
    return [path("M32 4C40 20 52 30 52 42A20 20 0 0 1 12 42C12 30 24 20 32 4Z", fill="#ffffff"),
            ellipse(24, 40, 4, 7, fill="#e9e9e9")]


def puff(svg):
    """A small soft cloud for dust and steam."""
    out = []
    for x, y, r in [(22, 36, 16), (36, 28, 18), (44, 40, 14), (30, 44, 14)]:
        g = svg.rad(x, y, r, [(0, "#ffffff", 0.9), (0.7, "#ffffff", 0.6), (1, "#ffffff", 0)])
        out.append(circle(x, y, r, fill=g))
    return out


SPRITES = {
    "circle": soft_circle, "glow": glow, "sparkle": sparkle, "star": star, "bubble": bubble,
    "confetti_rect": confetti_rect, "confetti_curl": confetti_curl, "heart": heart, "leaf": leaf,
    "petal": petal, "snowflake": snowflake, "drop": drop, "puff": puff,
}


# ---- board pieces ------------------------------------------------------------------------------

def hidden_mark(svg):
    """A question mark for a concealed unit: sized to one unit of water (80 x 50)."""
    d = "M30 17C30 6 50 6 50 17C50 24 40 25 40 32"
    return [path(d, stroke="#000000", sw=11, sop=0.35, extra='transform="translate(0 2)"'),
            path(d, stroke="#ffffff", sw=7),
            circle(40, 42, 5, fill="#000000", fop=0.35),
            circle(40, 41, 4, fill="#ffffff")]


def target_arrow(svg):
    """The marker over a cup the player should tap: a bold arrow pointing down."""
    d = "M34 8H62Q68 8 68 14V44H84Q92 44 87 51L52 88Q48 92 44 88L9 51Q4 44 12 44H28V14Q28 8 34 8Z"
    return [soft_shadow(svg, 48, 90, 22, 5, alpha=0.35),
            path(d, fill=svg.lin(0, 8, 0, 92, [(0, "#fff27a"), (1, "#ffa514")]),
                 stroke="#9c5a00", sw=5),
            rect(34, 14, 6, 30, r=3, fill="#ffffff", fop=0.8)]


def spinner(svg):
    out = []
    for k in range(10):
        x, y = polar(48, 48, 34, k * 36 - 90)
        out.append(circle(x, y, 4 + k * 0.6, fill="#ffffff", fop=0.25 + k * 0.075))
    return out


def sign(svg, top, bottom, rim, mark):
    """A round yes/no sign for the guide: a glossy disc, its rim and a white mark."""
    return [ellipse(64, 120, 34, 5, fill="#1a1030", fop=0.25),
            circle(64, 62, 52, fill=svg.lin(0, 8, 0, 120, [(0, top), (1, bottom)]), stroke=rim, sw=6),
            path("M30 44A38 32 0 0 1 98 44", stroke="#ffffff", sw=6, sop=0.45)] + mark


def sign_yes(svg):
    return sign(svg, "#7be07f", "#1f9a3c", "#0e5a22",
                [circle(64, 62, 26, stroke="#ffffff", sw=12)])


def sign_no(svg):
    return sign(svg, "#ff7a7a", "#c4202a", "#6e0d14",
                [path("M44 42L84 82M84 42L44 82", stroke="#ffffff", sw=13)])


BOARD = {"hidden_mark": (80, 50, hidden_mark), "target_arrow": (96, 96, target_arrow),
         "spinner": (96, 96, spinner), "sign_yes": (128, 128, sign_yes), "sign_no": (128, 128, sign_no)}


def build(outdir):
    for name, fn in SPRITES.items():
        svg = Svg(S, S)
        svg.body = fn(svg)
        svg.save(f"{outdir}/particles/{name}.svg")
    for name, (w, h, fn) in BOARD.items():
        svg = Svg(w, h)
        svg.body = fn(svg)
        svg.save(f"{outdir}/board/{name}.svg")
    return sorted(SPRITES), sorted(BOARD)
