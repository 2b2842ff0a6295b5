"""Cup skins: glass frame, inner wall, front highlights, the two falling streams, the tinted bottom
piece of shaped bottoms, the neck mask of narrow necks, and the shop picture.

Every skin shares one template (design units, y grows downward in the files):
  canvas 120 x 320; water column x 20..100; the bottom of slot 0 at y 270 (50 above the bottom
  edge), a full cup's top at y 70 (250 above the bottom edge); the mouth ellipse centred at y 47,
  where every plug picture seats. The game draws the water rectangles in that column, so each
  skin's interior is straight-sided there and only its bottom, shoulders, neck and rim differ.
  A skin's pivot shift p puts 0.5 +- p of the width on its lip (rim edge or spout tip): a
  pouring cup turns about it.
"""

from svgkit import (Svg, circle, group, heart_d, lighten, darken, path, rect, soft_shadow,
                    fmt)

W, H = 120, 320
COL_X0, COL_X1 = 20, 100
COL_W = COL_X1 - COL_X0
WATER_BOTTOM_Y = 270
WATER_TOP_Y = 70
UNIT = 50
MOUTH_Y = 47
PLUG_SIZES = {"Small": 26, "Medium": 34, "Large": 40}  # inner half width of the mouth
# A pouring cup turns about its lip, held LIFT above the receiving cup's mouth and LIP_SIDE from its
# middle; the streams reach up to that lip (STREAM_TOP above the frame's top edge).
LIFT = 50
LIP_SIDE = 15
STREAM_TOP = LIFT - MOUTH_Y
NECK_H = WATER_TOP_Y - MOUTH_Y  # the band between the mouth and the full line

# The shared cup geometry, written into skins.json so the cup template can be built from it.
# Lengths in design units; y measured down from the top edge of the frame picture.
TEMPLATE = {
    "frame": [W, H],
    "waterColumn": {"x": COL_X0, "width": COL_W},
    "unitHeight": UNIT,
    "waterBottomY": WATER_BOTTOM_Y,
    "waterTopY": WATER_TOP_Y,
    "mouthY": MOUTH_Y,
    "plug": {"x": 0, "y": 0, "width": W, "height": 64},
    "bottom": {"x": COL_X0, "y": WATER_BOTTOM_Y, "width": COL_W},
    "neck": {"x": COL_X0, "y": MOUTH_Y, "width": COL_W, "height": WATER_TOP_Y - MOUTH_Y},
    "stream": {"width": W, "height": H + STREAM_TOP, "top": -STREAM_TOP, "lipX": [60 - LIP_SIDE, 60 + LIP_SIDE]},
    "layers": ["frame", "inside", "waterfall", "water", "bottom", "frame", "front", "plug"],
}

# Colours of the shop pictures' water (the game's own palette: blue, pink, yellow, green, purple).
THUMB_WATER = ["#2c46d4", "#ff86c6", "#ffdf30", "#27a347", "#9760d2", "#ff921d", "#d1232a"]


def ell_d(cx, cy, rx, ry):
    return (f"M{fmt(cx - rx)} {fmt(cy)}a{fmt(rx)} {fmt(ry)} 0 1 0 {fmt(2 * rx)} 0"
            f"a{fmt(rx)} {fmt(ry)} 0 1 0 {fmt(-2 * rx)} 0Z")


def half_ell_d(cx, cy, rx, ry, front=True):
    """The front (lower) or back (upper) half of an ellipse as an open arc."""
    sweep = 0 if front else 1
    return f"M{fmt(cx - rx)} {fmt(cy)}A{fmt(rx)} {fmt(ry)} 0 0 {sweep} {fmt(cx + rx)} {fmt(cy)}"


class Skin:
    """Shape description of one cup skin; the draw functions below turn it into pictures."""

    def __init__(self, key, name, english, tint, line_col, plug, pivot, particle, interior,
                 outer, stream_end, bottom=None, neck=False, price=0, get_from="ShopGold"):
        self.key, self.name, self.english = key, name, english
        self.tint, self.line = tint, line_col
        self.plug, self.pivot, self.particle = plug, pivot, particle
        self.interior, self.outer = interior, outer
        self.stream_end = stream_end
        self.bottom = bottom  # None (flat) or a function (svg) -> markup in an 80 x h canvas
        self.neck = neck  # the interior narrows between the full line and the mouth
        self.price, self.get_from = price, get_from
        self.mouth = PLUG_SIZES[plug]


# ---- shared layers -----------------------------------------------------------------------------

def inside_layer(svg, s):
    """The inner back wall: a faint tint, denser at the sides so the glass reads as round."""
    t = s.tint
    g = svg.lin(COL_X0, 0, COL_X1, 0, [(0, t, 0.5), (0.16, t, 0.2), (0.45, "#ffffff", 0.06),
                                      (0.8, t, 0.18), (1, darken(t, 0.2), 0.5)])
    v = svg.lin(0, MOUTH_Y, 0, H, [(0, "#ffffff", 0.1), (0.5, "#ffffff", 0), (1, t, 0.2)])
    return [path(s.interior, fill=g), path(s.interior, fill=v)]


def front_layer(svg, s, top=62, bottom=262, left=27, extra=()):
    """Light streaks over the water: a broad soft one on the left, a thin one on the right, and a
    shade along the right edge that gives the liquid some volume."""
    out = []
    # an elliptical fade centred on the right wall, so the shade has no hard ends
    mid, half = (top + bottom) / 2, (bottom - top) / 2
    shade = svg.rad(COL_X1, mid, 18, [(0, "#0b1a3a", 0.2), (0.6, "#0b1a3a", 0.1),
                                      (1, "#0b1a3a", 0)], ry=half + 10)
    out.append(rect(COL_X1 - 18, top - 10, 18, bottom - top + 20, fill=shade))
    streak = svg.lin(0, top, 0, bottom, [(0, "#ffffff", 0.05), (0.18, "#ffffff", 0.55),
                                         (0.7, "#ffffff", 0.4), (1, "#ffffff", 0.08)])
    out.append(rect(left, top + 6, 7, bottom - top - 12, r=3.5, fill=streak))
    thin = svg.lin(0, top, 0, bottom, [(0, "#ffffff", 0), (0.3, "#ffffff", 0.4),
                                       (1, "#ffffff", 0.05)])
    out.append(rect(left + 11, top + 20, 2.5, (bottom - top) * 0.45, r=1.25, fill=thin))
    out.append(rect(COL_X1 - 9, top + 18, 3, (bottom - top) * 0.5, r=1.5, fill=thin))
    out.extend(extra)
    return out


def wall_layer(svg, s, light=0.55):
    """The glass walls: the outer shape minus the interior, tinted, with a crisp outline."""
    t, ln = s.tint, s.line
    g = svg.lin(0, 0, W, 0, [(0, "#ffffff", 0.8), (0.1, t, light), (0.5, t, light * 0.6),
                             (0.9, t, light), (1, darken(t, 0.2), 0.75)])
    return [path(s.outer + s.interior, fill=g, extra='fill-rule="evenodd"')]


def stream(svg, s, tilting_right):
    """The pour falling into this cup from the lip of the tilted cup above it. White, so the game
    tints it with the poured colour.

    The picture is the receiving frame plus the room up to that lip: a pouring cup turns about its
    lip, which stays LIFT above this cup's mouth and LIP_SIDE from its middle on the pouring cup's
    side, so the picture's top edge is the lip's height and the stream hangs straight down from the
    lip to the interior bottom. A cup tilting right pours from the left of its target."""
    top = STREAM_TOP
    side = 1 if tilting_right else -1  # the way the water leaves the lip
    lx = 60 - side * LIP_SIDE
    hw = 5.5  # half width of the falling part
    cx = lx + side * 3  # the falling part hangs just off the lip, which stays over it
    end = s.stream_end + top
    inner, outer = cx - side * hw, cx + side * hw
    # The water rolls over the lip (the top edge, narrow) and bows out into the falling column.
    sweep = 1 if tilting_right else 0
    d = (f"M{fmt(lx - side * 2)} 0H{fmt(lx + side * 2)}C{fmt(outer - side)} 4 {fmt(outer)} 10 {fmt(outer)} 18"
         f"V{fmt(end - hw)}A{hw} {hw} 0 0 {sweep} {fmt(inner)} {fmt(end - hw)}V10"
         f"C{fmt(inner)} 5 {fmt(lx - side * 2)} 2 {fmt(lx - side * 2)} 0Z")
    body = svg.lin(cx - hw, 0, cx + hw, 0, [(0, "#d8d8d8"), (0.35, "#ffffff"), (1, "#cfcfcf")])
    core = svg.lin(0, 30, 0, end, [(0, "#ffffff", 0.9), (1, "#ffffff", 0.3)])
    out = [path(d, fill=body, fop=0.96)]
    # a bright core line down the falling part, and a few droplets thrown off on the pouring side
    out.append(rect(cx - 1.5, 32, 3, end - 52, r=1.5, fill=core))
    out += [circle(cx + side * 10, 12, 2.2, fill="#ffffff"), circle(cx + side * 8, 24, 1.6, fill="#ffffff")]
    return out


def neck_mask(svg, s):
    """The interior between the full line and the mouth, white, in an 80 x NECK_H canvas over the
    top of the water column: where a tilted cup's level water may reach above the column."""
    return [group([path(s.interior, fill="#ffffff")], transform=f"translate({-COL_X0} {-MOUTH_Y})")]


def base_shadow(svg, cx=60, cy=314, rx=46, ry=6, a=0.3):
    return soft_shadow(svg, cx, cy, rx, ry, alpha=a)


# ---- the skins ---------------------------------------------------------------------------------

def round_bottom(svg):
    # Half disc of radius 40 under slot 0: the rounded end of the tube.
    return [path("M0 0A40 40 0 0 0 80 0Z", fill="#ffffff")]


def v_bottom(svg):
    # The faceted point of the crystal vial under slot 0.
    return [path("M0 0H80L52 26Q40 34 28 26Z", fill="#ffffff")]


def skin_tube():
    s = Skin("cup0", "Skin_Cup_00", "Test Tube", "#9fdcff", "#2f7aa8", "Large", 0.4,
             "CupBurstSparkle",
             interior="M20 47V270A40 40 0 0 0 100 270V47Z",
             outer="M13 47V270A47 47 0 0 0 107 270V47Z",
             stream_end=302, bottom=(round_bottom, 40))

    def frame(svg):
        out = [base_shadow(svg, cy=314, rx=40, ry=5, a=0.28)]
        out += wall_layer(svg, s)
        out.append(path("M13 47V270A47 47 0 0 0 107 270V47", stroke=s.line, sw=2.4, sop=0.85))
        out.append(path("M20 52V270A40 40 0 0 0 100 270V52", stroke="#ffffff", sw=1.6, sop=0.55))
        # the lip: a thick glass ring around the mouth
        lipg = svg.lin(0, 36, 0, 58, [(0, "#ffffff", 0.95), (0.5, s.tint, 0.8),
                                      (1, darken(s.tint, 0.1), 0.9)])
        out.append(path(ell_d(60, MOUTH_Y, 48, 10) + ell_d(60, MOUTH_Y, 40, 5), fill=lipg,
                        extra='fill-rule="evenodd"'))
        out.append(path(ell_d(60, MOUTH_Y, 48, 10), stroke=s.line, sw=2.2, sop=0.85))
        out.append(path(ell_d(60, MOUTH_Y, 40, 5), stroke=s.line, sw=1.4, sop=0.6))
        out.append(path(half_ell_d(60, MOUTH_Y + 1, 44, 7), stroke="#ffffff", sw=2, sop=0.8))
        return out

    def front(svg):
        glint = path("M30 282A32 32 0 0 0 46 302", stroke="#ffffff", sw=4, sop=0.55)
        return front_layer(svg, s, extra=[glint])

    s.frame, s.front = frame, front
    return s


def skin_beaker():
    s = Skin("cup1", "Skin_Cup_01", "Beaker", "#d6ecff", "#5b7fa3", "Large", 0.42,
             "CupBurstBubbles",
             interior="M20 47V270H100V47Z",
             outer="M13 47V304Q13 313 22 313H98Q107 313 107 304V47Z",
             stream_end=268, price=800)

    def frame(svg):
        out = [base_shadow(svg, cy=314, rx=52, ry=6, a=0.32)]
        out += wall_layer(svg, s, light=0.5)
        # the thick flat base, a block of glass with a bright top face
        baseg = svg.lin(0, 270, 0, 313, [(0, lighten(s.tint, 0.5), 0.85), (0.25, s.tint, 0.7),
                                         (1, darken(s.tint, 0.12), 0.85)])
        out.append(path("M20 270H100V306H20Z", fill=baseg))
        out.append(rect(24, 276, 72, 4, r=2, fill="#ffffff", fop=0.6))
        out.append(path("M13 47V304Q13 313 22 313H98Q107 313 107 304V47", stroke=s.line,
                        sw=2.4, sop=0.85))
        out.append(path("M20 56V270H100V56", stroke="#ffffff", sw=1.6, sop=0.55))
        # rolled rim with a pouring spout on the left, drawn out along the mouth line: a cup tilting
        # left turns about its lip there, so the stream leaves from the spout's tip
        rimg = svg.lin(0, 38, 0, 58, [(0, "#ffffff", 0.95), (1, s.tint, 0.85)])
        rim = ell_d(60, MOUTH_Y, 48, 9) + ell_d(60, MOUTH_Y, 40, 5)
        out.append(path(rim, fill=rimg, extra='fill-rule="evenodd"'))
        spout = "M17 41L6 44.5Q2.5 47 6 49.5L17 53Z"
        out.append(path(spout, fill=rimg, stroke=s.line, sw=1.8, sop=0.85))
        out.append(path(ell_d(60, MOUTH_Y, 48, 9), stroke=s.line, sw=2.2, sop=0.85))
        out.append(path(ell_d(60, MOUTH_Y, 40, 5), stroke=s.line, sw=1.4, sop=0.6))
        out.append(path(half_ell_d(60, MOUTH_Y + 1, 44, 6), stroke="#ffffff", sw=2, sop=0.8))
        return out

    def front(svg):
        marks = []
        for i in range(1, 5):  # one mark at the top of every unit of water
            y = WATER_BOTTOM_Y - UNIT * i
            w = 14 if i % 2 == 0 else 9
            marks.append(rect(COL_X1 - 6 - w, y - 1.2, w, 2.4, r=1.2, fill="#ffffff", fop=0.75))
            marks.append(rect(COL_X1 - 6 - w, y + 1.2, w, 1.2, r=0.6, fill="#29435e", fop=0.25))
        for i in range(4):  # small marks between
            y = WATER_BOTTOM_Y - UNIT * i - UNIT / 2
            marks.append(rect(COL_X1 - 11, y - 0.8, 5, 1.6, r=0.8, fill="#ffffff", fop=0.6))
        return front_layer(svg, s, bottom=266, extra=marks)

    s.frame, s.front = frame, front
    return s


def skin_bottle():
    # Straight body up to the full line, then a round shoulder into a narrow neck.
    interior = "M34 47V55Q34 62 20 68V270H100V68Q86 62 86 55V47Z"
    outer = ("M27 47V54Q27 60 15 67Q9 72 9 86V291Q9 313 31 313H89Q111 313 111 291V86"
             "Q111 72 105 67Q93 60 93 54V47Z")
    s = Skin("cup2", "Skin_Cup_02", "Potion Bottle", "#ffb6d5", "#b2477d", "Small", 0.32,
             "CupBurstHearts", interior=interior, outer=outer, stream_end=268, neck=True,
             get_from="PassLow")

    def frame(svg):
        out = [base_shadow(svg, cy=314, rx=52, ry=6, a=0.32)]
        out += wall_layer(svg, s, light=0.6)
        baseg = svg.lin(0, 270, 0, 313, [(0, lighten(s.tint, 0.4), 0.9), (1, darken(s.tint, 0.15), 0.9)])
        out.append(path("M20 270H100V292Q100 306 86 306H34Q20 306 20 292Z", fill=baseg))
        # a heart pressed into the thick base
        out.append(path(heart_d(60, 288, 9), fill="#ffffff", fop=0.55, stroke=s.line, sw=1.2,
                        sop=0.4))
        out.append(path(outer.replace("Z", ""), stroke=s.line, sw=2.4, sop=0.9))
        out.append(path("M20 70V270H100V70", stroke="#ffffff", sw=1.6, sop=0.5))
        # shoulder shine and a heart-shaped label medallion
        out.append(path("M13 84Q14 72 22 65", stroke="#ffffff", sw=3, sop=0.75))
        out.append(path("M12 96V280", stroke="#ffffff", sw=2.4, sop=0.5))
        lipg = svg.lin(0, 38, 0, 56, [(0, "#ffffff", 0.95), (1, s.tint, 0.9)])
        out.append(path(ell_d(60, MOUTH_Y, 34, 8) + ell_d(60, MOUTH_Y, 26, 4), fill=lipg,
                        extra='fill-rule="evenodd"'))
        out.append(path(ell_d(60, MOUTH_Y, 34, 8), stroke=s.line, sw=2.2, sop=0.9))
        out.append(path(ell_d(60, MOUTH_Y, 26, 4), stroke=s.line, sw=1.4, sop=0.6))
        out.append(path(half_ell_d(60, MOUTH_Y + 1, 30, 5.5), stroke="#ffffff", sw=2, sop=0.8))
        # a collar ring under the lip
        out.append(rect(24, 54, 72, 5, r=2.5, fill=lighten(s.tint, 0.3), fop=0.9,
                        stroke=s.line, sw=1.4, sop=0.7))
        return out

    def front(svg):
        extra = [path("M26 66Q32 62 38 61", stroke="#ffffff", sw=2.5, sop=0.6)]
        return front_layer(svg, s, top=74, bottom=266, extra=extra)

    s.frame, s.front = frame, front
    return s


def skin_jar():
    interior = "M26 47V58Q26 64 20 66V270H100V66Q94 64 94 58V47Z"
    outer = "M17 47V57Q9 60 8 72V296Q8 313 25 313H95Q112 313 112 296V72Q111 60 103 57V47Z"
    s = Skin("cup3", "Skin_Cup_03", "Mint Jar", "#a8f0cf", "#278a66", "Medium", 0.38,
             "CupBurstStars", interior=interior, outer=outer, stream_end=268, neck=True,
             get_from="ShopAds")

    def frame(svg):
        out = [base_shadow(svg, cy=314, rx=56, ry=6, a=0.34)]
        out += wall_layer(svg, s, light=0.55)
        baseg = svg.lin(0, 270, 0, 313, [(0, lighten(s.tint, 0.45), 0.9), (1, darken(s.tint, 0.15), 0.9)])
        out.append(path("M20 270H100V298Q100 304 94 304H26Q20 304 20 298Z", fill=baseg))
        out.append(rect(26, 275, 68, 4, r=2, fill="#ffffff", fop=0.55))
        out.append(path(outer.replace("Z", ""), stroke=s.line, sw=2.6, sop=0.9))
        out.append(path("M20 68V270H100V68", stroke="#ffffff", sw=1.6, sop=0.5))
        # the thick square corners catch the light
        out.append(path("M11 80V290", stroke="#ffffff", sw=3, sop=0.55))
        out.append(path("M109 84V286", stroke=darken(s.tint, 0.35), sw=2, sop=0.4))
        # screw thread on the neck
        for y in (51, 57):
            out.append(rect(16, y, 88, 4, r=2, fill=lighten(s.tint, 0.35), fop=0.95,
                            stroke=s.line, sw=1.2, sop=0.6))
        lipg = svg.lin(0, 38, 0, 54, [(0, "#ffffff", 0.95), (1, s.tint, 0.9)])
        out.append(path(ell_d(60, MOUTH_Y, 41, 8) + ell_d(60, MOUTH_Y, 34, 4.5), fill=lipg,
                        extra='fill-rule="evenodd"'))
        out.append(path(ell_d(60, MOUTH_Y, 41, 8), stroke=s.line, sw=2.2, sop=0.9))
        out.append(path(ell_d(60, MOUTH_Y, 34, 4.5), stroke=s.line, sw=1.4, sop=0.6))
        out.append(path(half_ell_d(60, MOUTH_Y + 1, 37, 5.5), stroke="#ffffff", sw=2, sop=0.8))
        return out

    def front(svg):
        return front_layer(svg, s, top=70, bottom=266)

    s.frame, s.front = frame, front
    return s


def skin_crystal():
    interior = "M26 47V60Q26 64 20 66V270L48 296Q60 304 72 296L100 270V66Q94 64 94 60V47Z"
    outer = "M18 47V58L10 68V272L50 312Q60 318 70 312L110 272V68L102 58V47Z"
    s = Skin("cup4", "Skin_Cup_04", "Crystal Vial", "#d2bcff", "#6a48c0", "Medium", 0.36,
             "CupBurstGems", interior=interior, outer=outer, stream_end=292,
             bottom=(v_bottom, 34), neck=True, price=1500)

    def frame(svg):
        out = [base_shadow(svg, cy=314, rx=34, ry=5, a=0.3)]
        out += wall_layer(svg, s, light=0.6)
        out.append(path(outer.replace("Z", ""), stroke=s.line, sw=2.4, sop=0.9))
        # facet edges: the prism's front edges and the lower facets
        out.append(path("M20 270V68M100 270V68", stroke="#ffffff", sw=1.6, sop=0.55))
        out.append(path("M10 272L20 270M110 272L100 270M50 312L48 296M70 312L72 296",
                        stroke="#ffffff", sw=1.4, sop=0.6))
        facet = svg.lin(10, 0, 20, 0, [(0, "#ffffff", 0.75), (1, "#ffffff", 0.25)])
        out.append(path("M10 68L20 66V270L10 272Z", fill=facet))
        out.append(path("M110 68L100 66V270L110 272Z", fill=darken(s.tint, 0.25), fop=0.45))
        out.append(path("M10 272L20 270L48 296L50 312Z", fill="#ffffff", fop=0.35))
        out.append(path("M110 272L100 270L72 296L70 312Z", fill=darken(s.tint, 0.3), fop=0.4))
        # a golden collar holds the mouth
        gold = svg.lin(0, 40, 0, 64, [(0, "#fff2b0"), (0.45, "#ffc940"), (1, "#c98a12")])
        out.append(path("M14 53Q14 49 18 49H102Q106 49 106 53V60Q106 64 102 64H18Q14 64 14 60Z",
                        fill=gold, stroke="#8a5a08", sw=1.6, sop=0.9))
        out.append(rect(20, 52, 80, 2.5, r=1.25, fill="#ffffff", fop=0.6))
        for x in (30, 60, 90):
            out.append(circle(x, 58.5, 2.3, fill="#ffffff", fop=0.85))
            out.append(circle(x, 58.5, 1.2, fill="#d2bcff"))
        lipg = svg.lin(0, 38, 0, 54, [(0, "#ffffff", 0.95), (1, s.tint, 0.9)])
        out.append(path(ell_d(60, MOUTH_Y, 41, 7.5) + ell_d(60, MOUTH_Y, 34, 4.5), fill=lipg,
                        extra='fill-rule="evenodd"'))
        out.append(path(ell_d(60, MOUTH_Y, 41, 7.5), stroke=s.line, sw=2.2, sop=0.9))
        out.append(path(ell_d(60, MOUTH_Y, 34, 4.5), stroke=s.line, sw=1.4, sop=0.6))
        out.append(path(half_ell_d(60, MOUTH_Y + 1, 37, 5.5), stroke="#ffffff", sw=2, sop=0.8))
        return out

    def front(svg):
        sparkle = path("M34 282L37 276L40 282L37 288Z", fill="#ffffff", fop=0.8)
        return front_layer(svg, s, top=70, bottom=262, extra=[sparkle])

    s.frame, s.front = frame, front
    return s


SKINS = [skin_tube(), skin_beaker(), skin_bottle(), skin_jar(), skin_crystal()]


# ---- files -------------------------------------------------------------------------------------

def cup_picture(svg, s, colours, with_front=True):
    """The cup composed as the game draws it (for the shop picture): frame, inner wall, water
    units bottom first, frame again as the front overlay, then the highlights."""
    out = []
    out += s.frame(svg)
    out += s.inside(svg)
    for i, c in enumerate(colours):
        y = WATER_BOTTOM_Y - UNIT * (i + 1)
        out.append(rect(COL_X0, y, COL_W, UNIT + (0.6 if i else 0), fill=c))
        if i == 0 and s.bottom:
            fn, _ = s.bottom
            out.append(group([p.replace('fill="#ffffff"', f'fill="{c}"') for p in fn(svg)],
                             transform=f"translate({COL_X0} {WATER_BOTTOM_Y})"))
    out += s.frame(svg)
    if with_front:
        out += s.front(svg)
    return out


def build(outdir):
    """Writes every cup skin's pictures; returns the skins.json rows."""
    rows = []
    for n, s in enumerate(SKINS):
        s.inside = (lambda sk: (lambda svg: inside_layer(svg, sk)))(s)
        files = {}

        def save(part, svg):
            rel = f"cups/{s.key}_{part}.svg"
            svg.save(f"{outdir}/{rel}")
            files[part] = rel

        svg = Svg(W, H); svg.body = s.frame(svg); save("frame", svg)
        svg = Svg(W, H); svg.body = s.front(svg); save("front", svg)
        svg = Svg(W, H); svg.body = s.inside(svg); save("inside", svg)
        svg = Svg(W, H + STREAM_TOP); svg.body = stream(svg, s, tilting_right=False); save("waterfallL", svg)
        svg = Svg(W, H + STREAM_TOP); svg.body = stream(svg, s, tilting_right=True); save("waterfallR", svg)
        if s.bottom:
            fn, bh = s.bottom
            svg = Svg(COL_W, bh); svg.body = fn(svg); save("bottom", svg)
        if s.neck:
            svg = Svg(COL_W, NECK_H); svg.body = neck_mask(svg, s); save("neck", svg)
        svg = Svg(160, 160)
        cols = [THUMB_WATER[(n + k) % len(THUMB_WATER)] for k in range(3)]
        scale = 148 / H
        svg.body = [soft_shadow(svg, 80, 152, 40, 5, alpha=0.25),
                    group(cup_picture(svg, s, cols),
                          transform=f"translate({fmt(80 - W * scale / 2)} 4) scale({fmt(scale)})")]
        save("thumb", svg)
        row = {"name": s.name, "frame": files["frame"], "front": files["front"],
               "inside": files["inside"], "bottom": files.get("bottom"), "neck": files.get("neck"),
               "waterfallL": files["waterfallL"], "waterfallR": files["waterfallR"],
               "thumb": files["thumb"], "plugSize": s.plug, "pivot": s.pivot,
               "particle": s.particle, "price": s.price, "getFrom": s.get_from}
        rows.append(row)
    return rows
