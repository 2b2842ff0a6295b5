"""Icons, 128 x 128: bold shapes with a dark outline of their own hue, a top-to-bottom gradient, a
white gloss and a soft shadow underneath. The "off" variants of the menu switches are the same
drawing in grey with a red slash."""

from svgkit import (Svg, circle, ellipse, lighten, darken, line, path, rect, fmt,
                    rrect_d, round_star_d, soft_shadow, arc_d, polar, heart_d, sparkle_d)

S = 128


class Tone:
    def __init__(self, top, bot, ln):
        self.top, self.bot, self.line = top, bot, ln


TONES = {
    "gold": Tone("#ffe36b", "#f5a00b", "#9c5800"),
    "silver": Tone("#f6f9fc", "#a9b5c4", "#566273"),
    "bronze": Tone("#ffc693", "#c46a28", "#74380f"),
    "blue": Tone("#86d4ff", "#2f7fe8", "#173f8f"),
    "green": Tone("#a4ec70", "#2bab45", "#17652a"),
    "red": Tone("#ff8d7d", "#e2362f", "#861a1a"),
    "orange": Tone("#ffc46a", "#ff7417", "#9e4100"),
    "purple": Tone("#d3adff", "#8757ee", "#4a2a9a"),
    "pink": Tone("#ffb3d8", "#ff5aa5", "#a21f64"),
    "grey": Tone("#eef1f5", "#a3acb8", "#59626f"),
    "white": Tone("#ffffff", "#dce5f0", "#55637a"),
    "cyan": Tone("#c0f5ff", "#36c2e6", "#166a87"),
    "yellow": Tone("#fff49a", "#ffcf1f", "#9e7000"),
    "brown": Tone("#e0a66a", "#a7652e", "#5c3210"),
}
GREY = TONES["grey"]
LW = 5  # outline width


def grad(svg, t, y0, y1):
    return svg.lin(0, y0, 0, y1, [(0, t.top), (1, t.bot)])


def styled(svg, d, t, y0, y1, sw=LW, extra=""):
    return path(d, fill=grad(svg, t, y0, y1), stroke=t.line, sw=sw, extra=extra)


def gloss(svg, cx, cy, rx, ry, a=0.6, rot=0):
    g = svg.rad(cx, cy, rx, [(0, "#ffffff", a), (0.6, "#ffffff", a * 0.5), (1, "#ffffff", 0)],
                ry=ry, rot=rot)
    return ellipse(cx, cy, rx, ry, fill=g) if not rot else (
        f'<g transform="rotate({fmt(rot)} {fmt(cx)} {fmt(cy)})">'
        + ellipse(cx, cy, rx, ry, fill=svg.rad(cx, cy, rx, [(0, "#ffffff", a),
                                                               (0.6, "#ffffff", a * 0.5),
                                                               (1, "#ffffff", 0)], ry=ry))
        + "</g>")


def shine(x, y, w, h, a=0.85):
    """A small white streak, the crisp highlight of a glossy surface."""
    return rect(x, y, w, h, r=min(w, h) / 2, fill="#ffffff", fop=a)


def base_shadow(svg, cy=116, rx=40, ry=7):
    return soft_shadow(svg, 64, cy, rx, ry, alpha=0.3)


def slash(svg):
    """The red stroke across an "off" icon, with a white edge so it reads on any icon."""
    return [line(24, 24, 104, 104, stroke="#ffffff", sw=17),
            line(24, 24, 104, 104, stroke="#b3201c", sw=13),
            line(24, 24, 104, 104, stroke="#ee4438", sw=8)]


# ---- drawings (svg, tone) -> markup ------------------------------------------------------------

def coin(svg, t=TONES["gold"], cx=64, cy=60, r=46):
    out = [circle(cx, cy, r, fill=grad(svg, t, cy - r, cy + r), stroke=t.line, sw=LW)]
    out.append(circle(cx, cy, r * 0.76, fill=svg.lin(0, cy - r, 0, cy + r,
                                                     [(0, t.bot), (1, t.top)]),
                      stroke=darken(t.bot, 0.2), sw=2.5, sop=0.7))
    # a water drop pressed into the face
    s = r / 46
    drop = (f"M{fmt(cx)} {fmt(cy - 22 * s)}C{fmt(cx + 6 * s)} {fmt(cy - 10 * s)} "
            f"{fmt(cx + 16 * s)} {fmt(cy - 2 * s)} {fmt(cx + 16 * s)} {fmt(cy + 8 * s)}"
            f"A{fmt(16 * s)} {fmt(16 * s)} 0 0 1 {fmt(cx - 16 * s)} {fmt(cy + 8 * s)}"
            f"C{fmt(cx - 16 * s)} {fmt(cy - 2 * s)} {fmt(cx - 6 * s)} {fmt(cy - 10 * s)} "
            f"{fmt(cx)} {fmt(cy - 22 * s)}Z")
    out.append(path(drop, fill=lighten(t.top, 0.3), stroke=darken(t.bot, 0.25), sw=2.5 * s))
    out.append(path(f"M{fmt(cx - 8 * s)} {fmt(cy + 6 * s)}A{fmt(8 * s)} {fmt(8 * s)} 0 0 0 "
                    f"{fmt(cx)} {fmt(cy + 14 * s)}", stroke="#ffffff", sw=3 * s, sop=0.9))
    out.append(path(arc_d(cx, cy, r - 7 * s, 200, 260), stroke="#ffffff", sw=5 * s, sop=0.8))
    return out


def icon_coin(svg):
    return [base_shadow(svg, rx=36)] + coin(svg)


def coin_side(svg, cx, cy, rx, ry, th, t=TONES["gold"]):
    """A coin lying flat: an edge band and the top face."""
    out = [path(f"M{fmt(cx - rx)} {fmt(cy)}V{fmt(cy + th)}A{fmt(rx)} {fmt(ry)} 0 0 0 "
                f"{fmt(cx + rx)} {fmt(cy + th)}V{fmt(cy)}Z", fill=svg.lin(cx - rx, 0, cx + rx, 0,
                [(0, t.bot), (0.3, t.top), (1, darken(t.bot, 0.15))]), stroke=t.line, sw=3)]
    out.append(ellipse(cx, cy, rx, ry, fill=grad(svg, t, cy - ry, cy + ry), stroke=t.line, sw=3))
    out.append(ellipse(cx, cy, rx * 0.7, ry * 0.62, stroke=darken(t.bot, 0.15), sw=2, sop=0.6))
    out.append(ellipse(cx - rx * 0.3, cy - ry * 0.3, rx * 0.25, ry * 0.22, fill="#ffffff",
                       fop=0.7))
    return out


def icon_gold_pile(svg):
    out = [base_shadow(svg, cy=114, rx=50, ry=8)]
    for i in range(4):  # back stack
        out += coin_side(svg, 80, 84 - i * 11, 26, 9, 8)
    for i in range(3):  # front stack
        out += coin_side(svg, 46, 94 - i * 11, 26, 9, 8)
    out += coin(svg, cx=88, cy=86, r=22)
    return out


def arrow_ring_d(cx, cy, r, w, start, span, head=18):
    """A thick circular arrow running clockwise from `start` through `span` degrees, with its
    head at the end."""
    ro, ri = r + w / 2, r - w / 2
    end = start + span
    large = 1 if span > 180 else 0
    x0o, y0o = polar(cx, cy, ro, start)
    x1o, y1o = polar(cx, cy, ro, end)
    x1i, y1i = polar(cx, cy, ri, end)
    x0i, y0i = polar(cx, cy, ri, start)
    hx_o, hy_o = polar(cx, cy, ro + head * 0.5, end)
    hx_i, hy_i = polar(cx, cy, ri - head * 0.5, end)
    tip = polar(cx, cy, r, end + 28)
    return (f"M{fmt(x0o)} {fmt(y0o)}A{fmt(ro)} {fmt(ro)} 0 {large} 1 {fmt(x1o)} {fmt(y1o)}"
            f"L{fmt(hx_o)} {fmt(hy_o)}L{fmt(tip[0])} {fmt(tip[1])}L{fmt(hx_i)} {fmt(hy_i)}"
            f"L{fmt(x1i)} {fmt(y1i)}A{fmt(ri)} {fmt(ri)} 0 {large} 0 {fmt(x0i)} {fmt(y0i)}"
            f"A{fmt(w / 2)} {fmt(w / 2)} 0 0 1 {fmt(x0o)} {fmt(y0o)}Z")


def icon_undo(svg, t=TONES["orange"]):
    # a hook arrow: a bar that curls back and points left
    d = ("M30 50L56 24V40H72C94 40 108 56 108 74C108 94 92 106 72 106H58V88H72"
         "C82 88 90 82 90 73C90 64 82 58 72 58H56V76Z")
    return [base_shadow(svg, cy=118, rx=42, ry=6), styled(svg, d, t, 24, 106),
            path("M60 46H72C88 46 100 57 101 70", stroke="#ffffff", sw=4, sop=0.75),
            gloss(svg, 50, 40, 14, 8, 0.5)]


def icon_restart(svg, t=TONES["green"]):
    d = arrow_ring_d(64, 62, 34, 18, 300, 250, head=22)
    return [base_shadow(svg, cy=116), styled(svg, d, t, 14, 110),
            path(arc_d(64, 62, 38, 305, 345), stroke="#ffffff", sw=4.5, sop=0.8)]


def test_tube(svg, x, y, h, w=30):
    """A small glass tube with some colour in it, for the add-cup icon."""
    r = w / 2
    body = f"M{x} {y}V{y + h - r}A{r} {r} 0 0 0 {x + w} {y + h - r}V{y}Z"
    out = [path(body, fill="#e8f8ff", fop=0.9, stroke="#2c6f99", sw=LW)]
    water = (f"M{x + 2.5} {y + h * 0.45}V{y + h - r}A{r - 2.5} {r - 2.5} 0 0 0 {x + w - 2.5} "
             f"{y + h - r}V{y + h * 0.45}Z")
    out.append(path(water, fill=svg.lin(0, y + h * 0.45, 0, y + h, [(0, "#5fd0ff"),
                                                                     (1, "#2a7fe0")])))
    out.append(rect(x - 5, y - 6, w + 10, 10, r=5, fill="#f4fbff", stroke="#2c6f99", sw=LW))
    out.append(shine(x + 6, y + 10, 5, h * 0.6, 0.8))
    return out


def plus_badge(svg, cx, cy, r, t=TONES["green"]):
    out = [circle(cx, cy, r, fill=grad(svg, t, cy - r, cy + r), stroke=t.line, sw=LW - 1)]
    k = r * 0.55
    out.append(path(f"M{fmt(cx - k)} {fmt(cy)}H{fmt(cx + k)}M{fmt(cx)} {fmt(cy - k)}V{fmt(cy + k)}",
                    stroke="#ffffff", sw=r * 0.36))
    out.append(gloss(svg, cx - r * 0.3, cy - r * 0.45, r * 0.5, r * 0.3, 0.5))
    return out


def icon_add_cup(svg):
    return ([base_shadow(svg, cy=118, rx=30, ry=6)] + test_tube(svg, 38, 22, 88, 34)
            + plus_badge(svg, 90, 82, 22))


def bulb(svg, t=TONES["yellow"], rays=True):
    out = []
    if rays:
        for a in (-150, -115, -65, -30, 0, 180):
            x0, y0 = polar(64, 50, 44, a)
            x1, y1 = polar(64, 50, 56, a)
            out.append(line(x0, y0, x1, y1, stroke=t.bot, sw=6))
        out.append(soft_shadow(svg, 64, 50, 46, 46, alpha=0.35, color="#fff3a0"))
    d = ("M64 12C85 12 100 28 100 48C100 62 92 70 86 78C82 83 80 87 80 92H48C48 87 46 83 42 78"
         "C36 70 28 62 28 48C28 28 43 12 64 12Z")
    out.append(styled(svg, d, t, 12, 92))
    out.append(path("M54 90V74C54 66 58 62 64 62C70 62 74 66 74 74V90", stroke=darken(t.bot, 0.3),
                    sw=3, sop=0.6))
    out.append(gloss(svg, 52, 32, 16, 12, 0.75))
    out.append(shine(40, 38, 6, 18, 0.8))
    base = TONES["silver"] if t is not GREY else GREY
    out.append(path("M46 92H82V104Q82 112 74 112H54Q46 112 46 104Z",
                    fill=grad(svg, base, 92, 112), stroke=base.line, sw=LW - 1))
    out.append(path("M47 100H81", stroke=base.line, sw=2.5, sop=0.7))
    return out


def icon_hint(svg):
    return [base_shadow(svg, cy=120, rx=28, ry=5)] + bulb(svg)


def star(svg, t, cx=64, cy=64, ro=52, ri=25):
    d = round_star_d(cx, cy, ro, ri, 5, -90, soft=0.22)
    out = [path(d, fill=grad(svg, t, cy - ro, cy + ro), stroke=t.line, sw=LW)]
    inner = round_star_d(cx, cy + 2, ro * 0.62, ri * 0.62, 5, -90, soft=0.25)
    out.append(path(inner, fill=svg.lin(0, cy - ro, 0, cy + ro, [(0, lighten(t.top, 0.4)),
                                                                   (1, t.bot)]), fop=0.55))
    out.append(gloss(svg, cx - ro * 0.25, cy - ro * 0.35, ro * 0.35, ro * 0.2, 0.6, rot=-25))
    return out


def icon_star_on(svg):
    return [base_shadow(svg, cy=118, rx=40, ry=6)] + star(svg, TONES["gold"], cy=62)


def icon_star_off(svg):
    # an empty slot: a darker, flat star with an inner shadow at the top
    d = round_star_d(64, 62, 52, 25, 5, -90, soft=0.22)
    return [path(d, fill=svg.lin(0, 10, 0, 114, [(0, "#5b6579"), (1, "#8c97ab")]),
                 stroke="#3f4759", sw=LW, fop=0.85),
            path(round_star_d(64, 66, 40, 19, 5, -90, soft=0.25), fill="#000000", fop=0.12)]


def trophy(svg, t):
    out = [base_shadow(svg, cy=118, rx=38, ry=6)]
    # handles behind the cup
    for sgn in (-1, 1):
        x = 64 + sgn * 34
        out.append(path(f"M{64 + sgn * 26} 30C{x + sgn * 22} 26 {x + sgn * 20} 62 {64 + sgn * 22} 66",
                        stroke=t.line, sw=14))
        out.append(path(f"M{64 + sgn * 26} 30C{x + sgn * 22} 26 {x + sgn * 20} 62 {64 + sgn * 22} 66",
                        stroke=t.bot, sw=6))
    bowl = "M28 18H100V40C100 62 84 76 64 76C44 76 28 62 28 40Z"
    out.append(styled(svg, bowl, t, 18, 76))
    out.append(path("M56 76H72L70 92H58Z", fill=grad(svg, t, 76, 92), stroke=t.line, sw=4))
    out.append(path(rrect_d(40, 92, 48, 12, 4), fill=grad(svg, t, 92, 104), stroke=t.line, sw=4))
    out.append(path(rrect_d(34, 102, 60, 12, 5), fill=svg.lin(0, 102, 0, 114, [(0, "#8a5a3a"),
                                                                                (1, "#5c3a24")]),
                    stroke="#3d2414", sw=4))
    out.append(path(round_star_d(64, 44, 15, 7, 5, -90, 0.25), fill=lighten(t.top, 0.35),
                    stroke=darken(t.bot, 0.2), sw=2))
    out.append(shine(36, 24, 6, 26, 0.8))
    out.append(ellipse(64, 18, 36, 5, fill=darken(t.bot, 0.15), stroke=t.line, sw=3))
    return out


def icon_trophy_gold(svg):
    return trophy(svg, TONES["gold"])


def icon_trophy_silver(svg):
    return trophy(svg, TONES["silver"])


def icon_trophy_bronze(svg):
    return trophy(svg, TONES["bronze"])


def icon_hand(svg):
    """A white-gloved hand pointing up and to the left; the fingertip is at about (22, 14)."""
    t = TONES["white"]
    d = ("M22 14C28 8 37 10 40 17L55 46C57 42 63 40 68 43C71 38 78 37 82 41C86 37 93 37 97 42"
         "L110 66C118 82 114 100 100 110C86 120 66 120 54 108L26 82C22 78 23 72 28 70"
         "C33 68 38 71 42 74L48 79L18 26C15 21 17 17 22 14Z")
    out = [soft_shadow(svg, 74, 118, 34, 6, alpha=0.3), styled(svg, d, t, 10, 120)]
    # knuckle creases and the cuff
    out.append(path("M55 46L64 64M68 43L76 60M82 41L89 56", stroke=t.line, sw=3, sop=0.55))
    cuff = TONES["orange"]
    out.append(path("M78 112L106 84L118 96L90 124Z", fill=grad(svg, cuff, 84, 124),
                    stroke=cuff.line, sw=4))
    out.append(path("M84 110L106 88", stroke="#ffffff", sw=3, sop=0.6))
    out.append(shine(26, 18, 5, 26, 0.85).replace("<rect", '<rect transform="rotate(-28 28 30)"'))
    return out


def icon_gear(svg, t=TONES["silver"]):
    cx, cy, ro, ri, n = 64, 60, 48, 38, 8
    d = ""
    for i in range(n):
        a = i * 360 / n
        for aa, r in [(a - 13, ri), (a - 9, ro), (a + 9, ro), (a + 13, ri)]:
            x, y = polar(cx, cy, r, aa)
            d += ("M" if not d else "L") + f"{fmt(x)} {fmt(y)}"
        x, y = polar(cx, cy, ri, a + 360 / n - 13)
        d += f"A{ri} {ri} 0 0 1 {fmt(x)} {fmt(y)}"
    d += "Z" + f"M{cx - 15} {cy}a15 15 0 1 0 30 0a15 15 0 1 0 -30 0Z"
    return [base_shadow(svg, cy=116), path(d, fill=grad(svg, t, 12, 108), stroke=t.line, sw=LW,
                                           extra='fill-rule="evenodd"'),
            path(arc_d(cx, cy, 28, 200, 280), stroke="#ffffff", sw=4, sop=0.8)]


def icon_menu(svg, t=TONES["white"]):
    out = [base_shadow(svg, cy=112, rx=40, ry=6)]
    for y in (28, 56, 84):
        out.append(path(rrect_d(20, y, 88, 18, 9), fill=grad(svg, t, y, y + 18), stroke=t.line,
                        sw=LW - 1))
        out.append(shine(28, y + 4, 40, 4, 0.9))
    return out


def icon_shop(svg, t=TONES["pink"]):
    out = [base_shadow(svg, cy=118, rx=42, ry=6)]
    out.append(path("M44 44V34C44 20 54 12 64 12C74 12 84 20 84 34V44", stroke=t.line, sw=11))
    out.append(path("M44 44V34C44 20 54 12 64 12C74 12 84 20 84 34V44", stroke="#ffd6ea", sw=4))
    bag = "M24 40H104L110 104Q111 114 100 114H28Q17 114 18 104Z"
    out.append(styled(svg, bag, t, 40, 114))
    out.append(path("M24 40H104L105 52H23Z", fill=darken(t.bot, 0.15), fop=0.5))
    out.append(path(heart_d(64, 80, 15), fill="#ffffff", fop=0.95, stroke=darken(t.bot, 0.2), sw=2))
    out.append(circle(44, 52, 4.5, fill=t.line))
    out.append(circle(84, 52, 4.5, fill=t.line))
    out.append(shine(28, 60, 6, 38, 0.7))
    return out


def icon_pass(svg, t=TONES["gold"]):
    out = [base_shadow(svg, cy=114, rx=46, ry=6)]
    d = ("M16 40L40 62L64 22L88 62L112 40L102 96H26Z")
    out.append(path(d, fill=grad(svg, t, 22, 96), stroke=t.line, sw=LW))
    out.append(path(rrect_d(22, 92, 84, 18, 6), fill=grad(svg, TONES["orange"], 92, 110),
                    stroke=t.line, sw=LW))
    for x, y, c in [(16, 40, "#ff5a7a"), (64, 22, "#4ad0ff"), (112, 40, "#ff5a7a")]:
        out.append(circle(x, y, 8, fill=c, stroke=t.line, sw=3))
        out.append(circle(x - 2, y - 2, 2.5, fill="#ffffff"))
    out.append(path(round_star_d(64, 68, 13, 6, 5, -90, 0.25), fill="#fff6c4",
                    stroke=darken(t.bot, 0.2), sw=2))
    for x in (40, 88):
        out.append(circle(x, 101, 4, fill="#ffe36b", stroke=t.line, sw=2))
    out.append(gloss(svg, 50, 54, 16, 10, 0.6))
    return out


def check_d(cx, cy, s):
    return (f"M{fmt(cx - 30 * s)} {fmt(cy)}L{fmt(cx - 10 * s)} {fmt(cy + 20 * s)}"
            f"L{fmt(cx + 30 * s)} {fmt(cy - 22 * s)}")


def icon_missions(svg):
    out = [base_shadow(svg, cy=118, rx=40, ry=6)]
    out.append(path(rrect_d(22, 16, 84, 100, 12), fill=grad(svg, TONES["brown"], 16, 116),
                    stroke=TONES["brown"].line, sw=LW))
    out.append(path(rrect_d(30, 26, 68, 82, 6), fill="#fffdf6", stroke="#c7b89a", sw=2))
    out.append(path(rrect_d(46, 10, 36, 16, 6), fill=grad(svg, TONES["silver"], 10, 26),
                    stroke=TONES["silver"].line, sw=4))
    for i, done in enumerate([True, True, False]):
        y = 44 + i * 22
        out.append(path(rrect_d(36, y - 7, 14, 14, 3), fill="#ffffff", stroke="#8a94a3", sw=2.5))
        out.append(rect(56, y - 3, 34, 6, r=3, fill="#c9d1dc"))
        if done:
            out.append(path(check_d(44, y - 1, 0.32), stroke="#24a244", sw=5))
    return out


def icon_stage_select(svg):
    out = [base_shadow(svg, cy=118)]
    cols = ["green", "green", "yellow", "green", "yellow", "grey", "yellow", "grey", "grey"]
    for i, c in enumerate(cols):
        x, y = 16 + (i % 3) * 34, 16 + (i // 3) * 34
        t = TONES[c]
        out.append(path(rrect_d(x, y, 28, 28, 7), fill=grad(svg, t, y, y + 28), stroke=t.line,
                        sw=3.5))
        out.append(shine(x + 5, y + 4, 14, 4, 0.8))
        if c == "green":
            out.append(path(round_star_d(x + 14, y + 16, 8, 3.8, 5, -90, 0.25), fill="#fff3a0",
                            stroke="#9c6e00", sw=1.5))
    return out


def envelope(svg, t=TONES["white"], seal=True):
    out = [path(rrect_d(14, 28, 100, 74, 10), fill=grad(svg, t, 28, 102), stroke=t.line, sw=LW)]
    out.append(path("M18 96L52 64M110 96L76 64", stroke=t.line, sw=3, sop=0.5))
    out.append(path("M16 34L64 72L112 34", fill=lighten(t.bot, 0.3), stroke=t.line, sw=4))
    if seal:
        out.append(path(heart_d(64, 72, 12), fill=grad(svg, TONES["red"], 60, 84),
                        stroke=TONES["red"].line, sw=2.5))
    out.append(shine(22, 38, 24, 4, 0.8))
    return out


def icon_mail(svg):
    return [base_shadow(svg, cy=114, rx=46, ry=6)] + envelope(svg)


def icon_back(svg, t=TONES["blue"]):
    d = "M16 64L56 24V46H102Q112 46 112 56V72Q112 82 102 82H56V104Z"
    return [base_shadow(svg, cy=118), styled(svg, d, t, 24, 104),
            shine(60, 52, 40, 5, 0.8), gloss(svg, 40, 46, 12, 8, 0.5)]


def chevron(svg, left, t=TONES["blue"]):
    d = ("M80 14L96 30L62 64L96 98L80 114L30 64Z" if left else
         "M48 14L32 30L66 64L32 98L48 114L98 64Z")
    return [base_shadow(svg, cy=120, rx=30, ry=5), styled(svg, d, t, 14, 114)]


def icon_arrow_left(svg):
    return chevron(svg, True)


def icon_arrow_right(svg):
    return chevron(svg, False)


def icon_close(svg, t=TONES["red"]):
    out = [base_shadow(svg, cy=118, rx=38, ry=6)]
    out.append(circle(64, 62, 50, fill=grad(svg, t, 12, 112), stroke=t.line, sw=LW))
    out.append(path("M44 42L84 82M84 42L44 82", stroke=t.line, sw=22))
    out.append(path("M44 42L84 82M84 42L44 82", stroke="#ffffff", sw=14))
    out.append(gloss(svg, 50, 34, 24, 12, 0.55))
    return out


def icon_lock(svg, t=TONES["gold"]):
    out = [base_shadow(svg, cy=118, rx=38, ry=6)]
    out.append(path("M40 56V40C40 24 50 14 64 14C78 14 88 24 88 40V56", stroke=TONES["silver"].line,
                    sw=16))
    out.append(path("M40 56V40C40 24 50 14 64 14C78 14 88 24 88 40V56", stroke="#dfe6ee", sw=8))
    out.append(path(rrect_d(24, 52, 80, 62, 14), fill=grad(svg, t, 52, 114), stroke=t.line, sw=LW))
    out.append(circle(64, 78, 9, fill=t.line))
    out.append(path("M64 80V96", stroke=t.line, sw=8))
    out.append(shine(32, 60, 6, 40, 0.7))
    return out


def icon_ad_badge(svg, t=TONES["orange"]):
    """A small video-advert mark: a screen with a play sign."""
    out = [base_shadow(svg, cy=112, rx=44, ry=6)]
    out.append(path(rrect_d(12, 24, 104, 80, 20), fill=grad(svg, t, 24, 104), stroke=t.line,
                    sw=LW + 1))
    out.append(path("M52 42L88 64L52 86Z", fill="#ffffff", stroke="#ffffff", sw=6))
    out.append(shine(24, 32, 40, 6, 0.6))
    return out


def icon_dot(svg):
    t = TONES["red"]
    return [circle(64, 64, 52, fill="#ffffff"),
            circle(64, 64, 44, fill=grad(svg, t, 20, 108)),
            gloss(svg, 56, 44, 24, 13, 0.7)]


def speaker(svg, t):
    d = "M18 50H40L70 24V104L40 78H18Q12 78 12 72V56Q12 50 18 50Z"
    return [styled(svg, d, t, 24, 104), shine(20, 56, 14, 4, 0.8)]


def icon_sound_on(svg, t=TONES["blue"]):
    out = [base_shadow(svg, cy=116)] + speaker(svg, t)
    for r in (18, 34):
        out.append(path(arc_d(66, 64, r + 12, -42, 42), stroke=t.line, sw=11))
        out.append(path(arc_d(66, 64, r + 12, -42, 42), stroke=t.top, sw=5))
    return out


def icon_sound_off(svg):
    out = [base_shadow(svg, cy=116)] + speaker(svg, GREY)
    out.append(path("M84 46L112 82M112 46L84 82", stroke="#ffffff", sw=17))
    out.append(path("M84 46L112 82M112 46L84 82", stroke="#e2362f", sw=10))
    return out


def bell(svg, t):
    d = ("M64 14C70 14 74 18 74 22C88 26 96 38 96 54V74L106 90Q108 96 102 96H26Q20 96 22 90"
         "L32 74V54C32 38 40 26 54 22C54 18 58 14 64 14Z")
    return [styled(svg, d, t, 14, 96),
            path("M52 98A12 12 0 0 0 76 98Z", fill=grad(svg, t, 98, 112), stroke=t.line, sw=4),
            shine(40, 40, 6, 30, 0.8), gloss(svg, 54, 36, 10, 8, 0.5)]


def phone(svg, t, waves=True):
    out = [path(rrect_d(40, 14, 48, 96, 10), fill=grad(svg, t, 14, 110), stroke=t.line, sw=LW),
           path(rrect_d(47, 26, 34, 66, 4), fill="#ffffff", fop=0.85, stroke=t.line, sw=2,
                sop=0.5),
           circle(64, 100, 4, fill=t.line)]
    if waves:
        for sgn in (-1, 1):
            for k, off in enumerate((10, 22)):
                x = 64 + sgn * (24 + off)
                out.append(path(f"M{x} 42L{x - sgn * 4} 52L{x + sgn * 2} 62L{x - sgn * 4} 72"
                                f"L{x} 82", stroke=t.line, sw=5))
    return out


def sparkles(svg, t):
    out = []
    for x, y, s in [(54, 60, 38), (98, 30, 18), (96, 94, 14)]:
        out.append(path(sparkle_d(x, y, s), fill=grad(svg, t, y - s, y + s), stroke=t.line,
                        sw=3.5))
        out.append(circle(x - s * 0.15, y - s * 0.2, s * 0.12, fill="#ffffff", fop=0.9))
    return out


def icon_alarm_on(svg):
    return [base_shadow(svg, cy=118, rx=40, ry=6)] + bell(svg, TONES["gold"])


def icon_alarm_off(svg):
    return [base_shadow(svg, cy=118, rx=40, ry=6)] + bell(svg, GREY) + slash(svg)


def icon_haptic_on(svg):
    return [base_shadow(svg, cy=118, rx=32, ry=6)] + phone(svg, TONES["purple"])


def icon_haptic_off(svg):
    return [base_shadow(svg, cy=118, rx=32, ry=6)] + phone(svg, GREY, waves=False) + slash(svg)


def icon_bg_particle_on(svg):
    return [base_shadow(svg, cy=116, rx=36, ry=6)] + sparkles(svg, TONES["yellow"])


def icon_bg_particle_off(svg):
    return [base_shadow(svg, cy=116, rx=36, ry=6)] + sparkles(svg, GREY) + slash(svg)


def icon_hint_on(svg):
    return [base_shadow(svg, cy=120, rx=28, ry=5)] + bulb(svg, rays=False)


def icon_hint_off(svg):
    return [base_shadow(svg, cy=120, rx=28, ry=5)] + bulb(svg, GREY, rays=False) + slash(svg)


def icon_calendar(svg):
    out = [base_shadow(svg, cy=118, rx=44, ry=6)]
    out.append(path(rrect_d(14, 22, 100, 90, 14), fill=grad(svg, TONES["white"], 22, 112),
                    stroke=TONES["white"].line, sw=LW))
    out.append(path("M14 36Q14 22 28 22H100Q114 22 114 36V48H14Z", fill=grad(svg, TONES["red"], 22, 48),
                    stroke=TONES["red"].line, sw=LW))
    for x in (40, 88):
        out.append(rect(x - 5, 12, 10, 22, r=5, fill="#dfe6ee", stroke=TONES["silver"].line, sw=3))
    for i in range(12):
        x, y = 28 + (i % 4) * 24, 60 + (i // 4) * 16
        c = "#ffcf1f" if i == 6 else "#c9d1dc"
        out.append(rect(x - 7, y - 5, 14, 10, r=3, fill=c,
                        stroke="#9e7000" if i == 6 else None, sw=2))
    out.append(shine(22, 28, 30, 4, 0.6))
    return out


def gift_box(svg, t=TONES["red"], rib=TONES["yellow"]):
    out = []
    # bow loops
    for sgn in (-1, 1):
        d = (f"M64 30C{64 + sgn * 10} 8 {64 + sgn * 40} 6 {64 + sgn * 34} 22"
             f"C{64 + sgn * 30} 32 {64 + sgn * 14} 34 64 32Z")
        out.append(path(d, fill=grad(svg, rib, 8, 34), stroke=rib.line, sw=4))
    out.append(path(rrect_d(22, 52, 84, 62, 8), fill=grad(svg, t, 52, 114), stroke=t.line, sw=LW))
    out.append(path(rrect_d(14, 32, 100, 24, 8), fill=grad(svg, t, 32, 56), stroke=t.line, sw=LW))
    out.append(rect(56, 32, 16, 82, fill=grad(svg, rib, 32, 114)))
    out.append(path("M56 32V114M72 32V114", stroke=rib.line, sw=2.5, sop=0.7))
    out.append(path(rrect_d(14, 32, 100, 24, 8), stroke=t.line, sw=LW))
    out.append(path(rrect_d(22, 52, 84, 62, 8), stroke=t.line, sw=LW))
    out.append(ellipse(64, 31, 9, 7, fill=grad(svg, rib, 24, 38), stroke=rib.line, sw=3))
    out.append(shine(22, 37, 26, 4.5, 0.7))
    out.append(shine(30, 60, 5, 40, 0.5))
    return out


def icon_gift(svg):
    return [base_shadow(svg, cy=118, rx=44, ry=6)] + gift_box(svg)


def icon_check(svg, t=TONES["green"]):
    d = check_d(64, 62, 1.25)
    return [base_shadow(svg, cy=114, rx=38, ry=6),
            path(d, stroke=t.line, sw=30), path(d, stroke=t.bot, sw=20),
            path(d, stroke=t.top, sw=8, sop=0.7)]


def round_badge(svg, t):
    return [base_shadow(svg, cy=118, rx=38, ry=6),
            circle(64, 62, 50, fill=grad(svg, t, 12, 112), stroke=t.line, sw=LW),
            gloss(svg, 50, 32, 26, 12, 0.5)]


def icon_info(svg, t=TONES["blue"]):
    return round_badge(svg, t) + [circle(64, 36, 8, fill="#ffffff"),
                                  path("M64 56V90", stroke="#ffffff", sw=15)]


def question_d(cx, cy, s):
    return (f"M{fmt(cx - 15 * s)} {fmt(cy - 12 * s)}C{fmt(cx - 15 * s)} {fmt(cy - 26 * s)} "
            f"{fmt(cx + 15 * s)} {fmt(cy - 26 * s)} {fmt(cx + 15 * s)} {fmt(cy - 12 * s)}"
            f"C{fmt(cx + 15 * s)} {fmt(cy - 2 * s)} {fmt(cx)} {fmt(cy)} {fmt(cx)} {fmt(cy + 10 * s)}")


def icon_question(svg, t=TONES["purple"]):
    return round_badge(svg, t) + [path(question_d(64, 52, 1.2), stroke="#ffffff", sw=13),
                                  circle(64, 90, 8, fill="#ffffff")]


def icon_plus(svg):
    return [base_shadow(svg, cy=118, rx=38, ry=6)] + plus_badge(svg, 64, 62, 50)


def icon_globe(svg, t=TONES["blue"]):
    out = [base_shadow(svg, cy=118, rx=38, ry=6),
           circle(64, 62, 50, fill=grad(svg, t, 12, 112), stroke=t.line, sw=LW)]
    land = TONES["green"]
    out.append(path("M30 34C40 28 50 32 52 40C54 48 46 52 48 60C50 68 40 72 34 66C28 60 22 44 30 34Z",
                    fill=grad(svg, land, 30, 72), stroke=land.line, sw=2.5))
    out.append(path("M70 24C82 24 96 34 100 46C96 52 86 50 82 56C78 64 86 74 80 84C74 92 64 88 64 78"
                    "C64 68 58 62 62 54C66 46 60 36 70 24Z", fill=grad(svg, land, 24, 92),
                    stroke=land.line, sw=2.5))
    out.append(ellipse(64, 62, 22, 50, stroke="#ffffff", sw=2.5, sop=0.45))
    out.append(path("M16 62H112", stroke="#ffffff", sw=2.5, sop=0.45))
    out.append(gloss(svg, 48, 34, 24, 14, 0.55))
    return out


def icon_next(svg, t=TONES["green"]):
    d = "M36 22Q36 12 46 17L104 52Q114 58 104 66L46 109Q36 116 36 104Z"
    return [base_shadow(svg, cy=118, rx=36, ry=6), styled(svg, d, t, 14, 112),
            gloss(svg, 56, 40, 14, 10, 0.6)]


def icon_dim(svg, t=TONES["purple"]):
    d = ("M72 12C52 20 40 40 42 62C44 88 66 108 94 106C84 114 70 118 56 116C28 112 10 88 12 60"
         "C14 32 40 10 72 12Z")
    out = [base_shadow(svg, cy=120, rx=36, ry=5), styled(svg, d, TONES["yellow"], 12, 116)]
    for x, y, s in [(92, 30, 10), (104, 62, 7)]:
            out.append(path(sparkle_d(x, y, s), fill="#ffe36b", stroke=TONES["yellow"].line, sw=2))
    out.append(shine(22, 50, 6, 30, 0.7))
    return out


def icon_shield(svg, t=TONES["blue"]):
    d = "M64 10L106 24V58C106 86 88 104 64 116C40 104 22 86 22 58V24Z"
    return [base_shadow(svg, cy=118, rx=36, ry=5), styled(svg, d, t, 10, 116),
            path(check_d(64, 62, 0.6), stroke="#ffffff", sw=11),
            gloss(svg, 48, 32, 16, 10, 0.55)]


def icon_document(svg, t=TONES["white"]):
    out = [base_shadow(svg, cy=118, rx=36, ry=5),
           path("M28 12H80L104 36V108Q104 116 96 116H28Q20 116 20 108V20Q20 12 28 12Z",
                fill=grad(svg, t, 12, 116), stroke=t.line, sw=LW),
           path("M80 12V30Q80 36 86 36H104", fill="#c9d5e3", stroke=t.line, sw=4)]
    for i, w in enumerate([56, 64, 48, 60]):
        out.append(rect(34, 52 + i * 14, w, 6, r=3, fill="#b8c4d4"))
    return out


def icon_heart(svg, t=TONES["pink"]):
    return [base_shadow(svg, cy=118, rx=38, ry=6), styled(svg, heart_d(64, 64, 50), t, 14, 112),
            gloss(svg, 44, 40, 16, 10, 0.6, rot=-30)]


def icon_video(svg, t=TONES["red"]):
    out = [base_shadow(svg, cy=114, rx=46, ry=6)]
    out.append(path(rrect_d(10, 30, 80, 68, 14), fill=grad(svg, t, 30, 98), stroke=t.line, sw=LW))
    out.append(path("M90 54L118 38V90L90 74Z", fill=grad(svg, t, 38, 90), stroke=t.line, sw=LW))
    out.append(path("M40 48L64 64L40 80Z", fill="#ffffff", stroke="#ffffff", sw=5))
    out.append(shine(20, 38, 30, 5, 0.6))
    return out


def marked_drops(svg, tones):
    """Three water swatches side by side, each with a white symbol: the colour-blind marks."""
    out = []
    symbols = ['<circle cx="{x}" cy="76" r="9" fill="#ffffff"/>',
               '<rect x="{x0}" y="67" width="18" height="18" rx="2" fill="#ffffff"/>',
               '<path d="M{x} 65L{xr} 86H{xl}Z" fill="#ffffff"/>']
    for i, t in enumerate(tones):
        x = 12 + i * 36
        out.append(path(rrect_d(x, 36, 32, 76, 10), fill=grad(svg, t, 36, 112), stroke=t.line, sw=LW))
        cx = x + 16
        out.append(symbols[i].format(x=fmt(cx), x0=fmt(cx - 9), xr=fmt(cx + 11), xl=fmt(cx - 11)))
        out.append(shine(x + 6, 44, 5, 22, 0.6))
    return out


def icon_colour_marks_on(svg):
    return [base_shadow(svg, cy=118, rx=46, ry=6)] + marked_drops(
        svg, [TONES["red"], TONES["blue"], TONES["yellow"]])


def icon_colour_marks_off(svg):
    return [base_shadow(svg, cy=118, rx=46, ry=6)] + marked_drops(svg, [GREY, GREY, GREY]) + slash(svg)


def dial(svg, t):
    """A speed dial with its needle low: calm motion."""
    out = [path(arc_d(64, 84, 50, 180, 360) + "Z", fill=grad(svg, t, 34, 84), stroke=t.line, sw=LW)]
    for deg in (200, 240, 280, 320):
        x0, y0 = polar(64, 84, 40, deg)
        x1, y1 = polar(64, 84, 30, deg)
        out.append(line(x0, y0, x1, y1, stroke=t.line, sw=5))
    nx, ny = polar(64, 84, 34, 205)
    out.append(line(64, 84, nx, ny, stroke="#ffffff", sw=9))
    out.append(line(64, 84, nx, ny, stroke=t.line, sw=4))
    out.append(circle(64, 84, 8, fill="#ffffff", stroke=t.line, sw=4))
    out.append(shine(36, 50, 26, 6, 0.55))
    return out


def icon_reduced_motion_on(svg):
    return [base_shadow(svg, cy=104, rx=46, ry=6)] + dial(svg, TONES["cyan"])


def icon_reduced_motion_off(svg):
    return [base_shadow(svg, cy=104, rx=46, ry=6)] + dial(svg, GREY) + slash(svg)


# The water colours of the game's palette (levels/BoardRules.h), lightest side first.
APP_WATER = [("#e04a63", "#a81d38"), ("#ffe865", "#f0c419"), ("#5fd094", "#2c9460"), ("#3f5fd8", "#15308f")]


def icon_app(svg):
    """The application's icon: a glass of four colours of water, unsorted, on the game's deep blue."""
    out = [soft_shadow(svg, 64, 119, 52, 7, alpha=0.35)]
    # The plate: the sea of the first background, light from above.
    plate = rrect_d(8, 6, 112, 110, 30)
    out.append(path(plate, fill=svg.lin(0, 6, 0, 116, [(0, "#62d2f6"), (0.55, "#2a86d0"), (1, "#184a98")]),
                    stroke="#10356e", sw=4))
    for x0, x1, a in ((30, 48, 0.16), (62, 74, 0.12), (88, 102, 0.1)):
        ray = f"M{x0} 9H{x1}L{x1 + 14} 112H{x0 + 2}Z"
        out.append(path(ray, fill=svg.lin(0, 9, 0, 112, [(0, "#ffffff", a), (1, "#ffffff", 0)])))
    out.append(gloss(svg, 64, 20, 44, 10, 0.35))
    for cx, cy, r in ((26, 92, 4), (22, 76, 2.5), (104, 60, 3.5), (100, 88, 2)):
        out.append(circle(cx, cy, r, stroke="#ffffff", sw=1.6, sop=0.55))
    # The glass: a tube with a round bottom, its back wall faint against the sea.
    body = "M40 24V88A24 24 0 0 0 88 88V24Z"
    out.append(path(body, fill="#e8f8ff", fop=0.28))
    # The water, four units stacked, each with its own top line.
    tops = [84, 66, 48, 30]
    for k, (light, dark) in enumerate(APP_WATER[::-1]):
        top = tops[k]
        fill = svg.lin(44, 0, 84, 0, [(0, light), (1, dark)])
        if k == 0:
            d = f"M44 {top}V88A20 20 0 0 0 84 88V{top}Z"
        else:
            d = f"M44 {top}V{top + 18}H84V{top}Z"
        out.append(path(d, fill=fill))
        out.append(line(44.5, top + 0.4, 83.5, top + 0.4, stroke="#ffffff", sw=1.4, sop=0.35))
    out.append(ellipse(64, 30, 20, 3, fill=svg.lin(44, 0, 84, 0, [(0, "#ff8da0"), (1, "#d83a56")])))
    for cx, cy, r in ((56, 96, 2.6), (70, 77, 2), (60, 58, 1.6)):
        out.append(circle(cx, cy, r, fill="#ffffff", fop=0.55))
    # The glass in front: outline, a rolled lip, the highlights.
    out.append(path(body, stroke="#0c2a4d", sw=5))
    out.append(path("M43.5 26V88A20.5 20.5 0 0 0 84.5 88V26", stroke="#ffffff", sw=1.5, sop=0.55))
    out.append(rect(33, 16, 62, 12, r=6, fill=svg.lin(0, 16, 0, 28, [(0, "#ffffff"), (1, "#bfe6fb")]),
                    stroke="#0c2a4d", sw=4.5))
    out.append(shine(48, 34, 5, 58, 0.7))
    out.append(shine(76, 38, 3, 30, 0.35))
    return out


ICONS = {"app": icon_app, 
    "coin": icon_coin, "gold_pile": icon_gold_pile, "undo": icon_undo, "add_cup": icon_add_cup,
    "hint": icon_hint, "restart": icon_restart, "star_on": icon_star_on,
    "star_off": icon_star_off, "trophy_gold": icon_trophy_gold,
    "trophy_silver": icon_trophy_silver, "trophy_bronze": icon_trophy_bronze, "hand": icon_hand,
    "gear": icon_gear, "menu": icon_menu, "shop": icon_shop, "pass": icon_pass,
    "missions": icon_missions, "stage_select": icon_stage_select, "mail": icon_mail,
    "back": icon_back, "arrow_left": icon_arrow_left, "arrow_right": icon_arrow_right,
    "close": icon_close, "lock": icon_lock, "ad_badge": icon_ad_badge, "dot": icon_dot,
    "sound_on": icon_sound_on, "sound_off": icon_sound_off, "alarm_on": icon_alarm_on,
    "alarm_off": icon_alarm_off, "haptic_on": icon_haptic_on, "haptic_off": icon_haptic_off,
    "bg_particle_on": icon_bg_particle_on, "bg_particle_off": icon_bg_particle_off,
    "hint_on": icon_hint_on, "hint_off": icon_hint_off, "calendar": icon_calendar,
    "gift": icon_gift, "check": icon_check, "info": icon_info, "question": icon_question,
    "plus": icon_plus, "globe": icon_globe, "next": icon_next, "dim": icon_dim,
    "shield": icon_shield, "document": icon_document, "heart": icon_heart, "video": icon_video,
    "colour_marks_on": icon_colour_marks_on, "colour_marks_off": icon_colour_marks_off,
    "reduced_motion_on": icon_reduced_motion_on, "reduced_motion_off": icon_reduced_motion_off,
}


def build(outdir):
    for name, fn in ICONS.items():
        svg = Svg(S, S)
        svg.body = fn(svg)
        svg.save(f"{outdir}/icons/{name}.svg")
    return sorted(ICONS)
