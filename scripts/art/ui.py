"""Buttons, panels, bars and switches. Every stretchable picture is nine-slice friendly: equal
corners, flat edges between them, and its slice size is listed in SLICES (and in the README)."""

from svgkit import Svg, circle, ellipse, lighten, darken, path, rect, rrect_d, soft_shadow

SLICES = {}  # file -> (left, top, right, bottom) in design units


def stacked_shadow(x, y, w, h, r, spread=10, alpha=0.16, color="#1b1638"):
    """A soft drop shadow from a few widening, fainter rounded rectangles (no blur exists)."""
    out = []
    n = 5
    for i in range(n):
        k = spread * (i + 1) / n
        out.append(path(rrect_d(x - k * 0.6, y - k * 0.2, w + k * 1.2, h + k * 1.1, r + k * 0.6),
                        fill=color, fop=alpha / n * 1.6))
    return out


def panel(svg, x, y, w, h, r, body, edge, rim="#ffffff", depth=8, gloss=True):
    """A rounded panel with a darker lip underneath (the thickness of the piece), a light inner
    rim and a faint gloss across its upper half."""
    out = stacked_shadow(x, y + depth, w, h, r)
    out.append(path(rrect_d(x, y + depth, w, h, r), fill=edge))
    out.append(path(rrect_d(x, y, w, h, r), fill=body))
    out.append(path(rrect_d(x + 3, y + 3, w - 6, h - 6, r - 3), stroke=rim, sw=3, sop=0.7))
    if gloss:
        out.append(path(rrect_d(x + 8, y + 6, w - 16, h * 0.42, r - 6), fill=svg.lin(
            0, y, 0, y + h * 0.5, [(0, "#ffffff", 0.55), (1, "#ffffff", 0)])))
    return out


def save(outdir, rel, svg, slices=None):
    svg.save(f"{outdir}/{rel}")
    if slices:
        SLICES[rel] = slices


def v(svg, y0, y1, top, bot):
    return svg.lin(0, y0, 0, y1, [(0, top), (1, bot)])


def build(outdir):
    # ---- popup panels --------------------------------------------------------------------
    svg = Svg(240, 240)
    svg.body = panel(svg, 14, 10, 212, 204, 40, v(svg, 10, 214, "#fffdf7", "#fbefd9"), "#e3c99f",
                     gloss=False)
    svg.body.append(path(rrect_d(26, 22, 188, 180, 30), stroke="#f0ddbd", sw=2.5))
    save(outdir, "panels/popup.svg", svg, (64, 64, 64, 64))

    svg = Svg(240, 240)
    body = panel(svg, 14, 10, 212, 204, 40, v(svg, 10, 214, "#fffdf7", "#fbefd9"), "#e3c99f",
                 gloss=False)
    # a coloured head band: the top corners follow the panel, the lower edge is straight
    head = "M14 50Q14 10 54 10H186Q226 10 226 50V72H14Z"
    body.append(path(head, fill=v(svg, 10, 72, "#7fd3ff", "#3d95ea")))
    body.append(path("M14 72H226V78H14Z", fill="#2f78c4", fop=0.6))
    body.append(path("M30 22H210", stroke="#ffffff", sw=4, sop=0.45))
    svg.body = body
    save(outdir, "panels/popup_header.svg", svg, (64, 80, 64, 64))

    # title ribbon: a band with folded tails; stretch only the middle
    svg = Svg(400, 120)
    red, redd = "#ff6b6b", "#c9303a"
    out = []
    for sgn in (-1, 1):
        x0 = 200 + sgn * 200
        tail = (f"M{x0 - sgn * 70} 34L{x0 - sgn * 4} 34L{x0 - sgn * 26} 64L{x0 - sgn * 4} 94"
                f"L{x0 - sgn * 70} 94Z")
        out.append(path(tail, fill=v(svg, 34, 94, "#e0474f", "#a8222c"), stroke="#7a1520",
                        sw=3))
        fold = f"M{x0 - sgn * 70} 94L{x0 - sgn * 50} 106L{x0 - sgn * 50} 86Z"
        out.append(path(fold, fill="#7a1520"))
    out.append(path("M50 20H350V86H50Z", fill="#7a1520", fop=0.25, extra='transform="translate(0 6)"'))
    out.append(path("M50 20H350V86H50Z", fill=v(svg, 20, 86, red, redd), stroke="#7a1520", sw=3))
    out.append(path("M50 28H350", stroke="#ffffff", sw=4, sop=0.4))
    out.append(path("M50 80H350", stroke="#7a1520", sw=3, sop=0.35))
    svg.body = out
    save(outdir, "panels/ribbon.svg", svg, (90, 0, 90, 0))

    svg = Svg(240, 240)
    svg.body = [path(rrect_d(10, 10, 220, 220, 36), fill="#0e1430", fop=0.72),
                path(rrect_d(14, 14, 212, 212, 32), stroke="#ffffff", sw=2, sop=0.18)]
    save(outdir, "panels/dark.svg", svg, (48, 48, 48, 48))

    # ---- pill buttons ---------------------------------------------------------------------
    pills = {
        "ButtonOn": ("#8ef06a", "#2fb046", "#1d7d30"),
        "ButtonOff": ("#eef1f5", "#aab3bf", "#7c8593"),
        "ButtonActive": ("#ffe56b", "#ff9f1a", "#c46a00"),
        "ButtonBlue": ("#86d4ff", "#2f7fe8", "#1c55a8"),
        "ButtonRed": ("#ff9585", "#e5453a", "#a82222"),
    }
    for name, (top, bot, edge) in pills.items():
        svg = Svg(240, 112)
        svg.body = panel(svg, 10, 8, 220, 88, 44, v(svg, 8, 96, top, bot), edge,
                         rim=lighten(top, 0.4))
        save(outdir, f"buttons/{name}.svg", svg, (56, 0, 56, 0))

    # ---- round item button ----------------------------------------------------------------
    svg = Svg(160, 160)
    out = [soft_shadow(svg, 80, 142, 62, 12, alpha=0.35)]
    out.append(circle(80, 84, 64, fill="#2a6fb8"))
    out.append(circle(80, 76, 64, fill=v(svg, 12, 140, "#ffffff", "#cfe6fb")))
    out.append(circle(80, 76, 56, fill=v(svg, 20, 132, "#e9f5ff", "#a9d4f7")))
    out.append(circle(80, 76, 60.5, stroke="#ffffff", sw=3, sop=0.9))
    out.append(ellipse(80, 46, 40, 20, fill=svg.lin(0, 26, 0, 66, [(0, "#ffffff", 0.85),
                                                                    (1, "#ffffff", 0)])))
    svg.body = out
    save(outdir, "buttons/item_round.svg", svg)

    # small count bubble for the item buttons
    svg = Svg(72, 52)
    svg.body = [path(rrect_d(4, 6, 64, 42, 21), fill="#0d3b7a", fop=0.35),
                path(rrect_d(4, 2, 64, 42, 21), fill=v(svg, 2, 44, "#ff8a6b", "#e5393a"),
                     stroke="#ffffff", sw=4),
                path(rrect_d(14, 8, 44, 10, 5), fill="#ffffff", fop=0.4)]
    save(outdir, "buttons/count_badge.svg", svg, (26, 0, 26, 0))

    # ---- shop rows ------------------------------------------------------------------------
    rows = {
        "ShopUsing": ("#eaffdf", "#c6f2b0", "#7cc95c", "#ffffff"),
        "ShopHave": ("#f2faff", "#d3ecff", "#8fbde6", "#ffffff"),
        "ShopBuy": ("#fffaf0", "#ffe9c2", "#e2b46a", "#ffffff"),
    }
    for name, (top, bot, edge, rim) in rows.items():
        svg = Svg(240, 160)
        svg.body = panel(svg, 10, 8, 220, 136, 30, v(svg, 8, 144, top, bot), edge, rim=rim,
                         depth=6)
        save(outdir, f"panels/{name}.svg", svg, (48, 48, 48, 48))

    # ---- coloured area panels -------------------------------------------------------------
    areas = {
        "AreaRed": "#f0545a", "AreaGreen": "#45c25a", "AreaSky": "#4fc3f2",
        "AreaBlue": "#3a78e0", "AreaYellow": "#ffc933", "AreaGray": "#a9b1bd",
        "AreaPurple": "#9b6cf0", "AreaOrange": "#ff8a2a",
    }
    for name, c in areas.items():
        svg = Svg(128, 128)
        svg.body = panel(svg, 8, 6, 112, 108, 26, v(svg, 6, 114, lighten(c, 0.3), c),
                         darken(c, 0.3), rim=lighten(c, 0.5), depth=6)
        save(outdir, f"panels/{name}.svg", svg, (40, 40, 40, 40))

    # ---- list row and tabs ----------------------------------------------------------------
    svg = Svg(240, 120)
    svg.body = panel(svg, 8, 6, 224, 102, 24, "#ffffff", "#d9e2ee", rim="#eef3f9", depth=5,
                     gloss=False)
    save(outdir, "panels/list_row.svg", svg, (40, 40, 40, 40))

    for name, (top, bot, edge) in {"tab_on": ("#ffffff", "#fff3dc", "#e3c99f"),
                                   "tab_off": ("#b9d3ee", "#8fb1d8", "#6a8fbd")}.items():
        svg = Svg(200, 100)
        d = "M10 40Q10 10 40 10H160Q190 10 190 40V100H10Z"
        svg.body = [path(d, fill=edge), path(d, fill=v(svg, 10, 100, top, bot),
                                             extra='transform="translate(0 4)"'),
                    path("M26 20H174", stroke="#ffffff", sw=4, sop=0.6,
                         extra='transform="translate(0 4)"')]
        save(outdir, f"buttons/{name}.svg", svg, (44, 44, 44, 0))

    # ---- pass level badge and its connecting bar (light grey, tinted by the row) -------------
    svg = Svg(128, 128)
    svg.body = [circle(64, 68, 58, fill="#1b1638", fop=0.22),
                circle(64, 64, 58, fill="#8a8a8a"),
                circle(64, 62, 52, fill=svg.rad(64, 52, 62, [(0, "#ffffff"), (1, "#d9d9d9")])),
                circle(64, 62, 43, stroke="#ffffff", sw=3, sop=0.6),
                ellipse(64, 36, 34, 20, fill=svg.lin(0, 14, 0, 62, [(0, "#ffffff", 0.85),
                                                                     (1, "#ffffff", 0)]))]
    save(outdir, "panels/pass_badge.svg", svg)
    svg = Svg(16, 64)
    svg.body = [rect(1, 0, 14, 64, fill=svg.lin(0, 0, 16, 0, [(0, "#cfcfcf"), (0.45, "#ffffff"),
                                                              (1, "#bdbdbd")]))]
    save(outdir, "panels/pass_bar.svg", svg)

    # ---- gauges ---------------------------------------------------------------------------
    svg = Svg(240, 48)
    svg.body = [path(rrect_d(2, 2, 236, 44, 22), fill="#1b2550", fop=0.55),
                path(rrect_d(5, 5, 230, 38, 19), fill=v(svg, 5, 43, "#0c1233", "#2a3666"),
                     fop=0.7),
                path(rrect_d(2, 2, 236, 44, 22), stroke="#ffffff", sw=2.5, sop=0.55)]
    save(outdir, "panels/gauge_bg.svg", svg, (24, 0, 24, 0))
    for name, (top, bot) in {"gauge_fill": ("#fff08a", "#ffb416"),
                             "gauge_fill_green": ("#b6f58a", "#35b94c"),
                             "gauge_fill_purple": ("#e2c4ff", "#8c5cf0")}.items():
        svg = Svg(240, 48)
        svg.body = [path(rrect_d(6, 6, 228, 36, 18), fill=v(svg, 6, 42, top, bot)),
                    path(rrect_d(14, 10, 212, 10, 5), fill="#ffffff", fop=0.6),
                    path(rrect_d(6, 6, 228, 36, 18), stroke=darken(bot, 0.3), sw=2, sop=0.5)]
        save(outdir, f"panels/{name}.svg", svg, (24, 0, 24, 0))

    # ---- gold strip (the coin counter) ------------------------------------------------------
    svg = Svg(240, 72)
    svg.body = [path(rrect_d(4, 8, 232, 60, 30), fill="#0d1230", fop=0.35),
                path(rrect_d(4, 4, 232, 60, 30), fill=v(svg, 4, 64, "#3b3f7a", "#1f2250"),
                     fop=0.85),
                path(rrect_d(4, 4, 232, 60, 30), stroke="#ffd24a", sw=4),
                path(rrect_d(10, 9, 220, 50, 25), stroke="#ffffff", sw=1.5, sop=0.25),
                path(rrect_d(22, 10, 196, 12, 6), fill="#ffffff", fop=0.18)]
    save(outdir, "panels/gold_strip.svg", svg, (36, 0, 36, 0))

    # ---- top bar ----------------------------------------------------------------------------
    svg = Svg(720, 160)
    svg.body = [rect(0, 0, 720, 160, fill=svg.lin(0, 0, 0, 160, [(0, "#0b1030", 0.55),
                                                                 (0.7, "#0b1030", 0.25),
                                                                 (1, "#0b1030", 0)]))]
    save(outdir, "panels/top_bar.svg", svg, (0, 0, 0, 0))

    # ---- toggle switch ----------------------------------------------------------------------
    for name, on in (("toggle_on", True), ("toggle_off", False)):
        svg = Svg(128, 72)
        track = v(svg, 8, 64, "#3fb84f", "#7be36a") if on else v(svg, 8, 64, "#8d96a3", "#c3cad3")
        kx = 92 if on else 36
        svg.body = [path(rrect_d(4, 8, 120, 56, 28), fill=track),
                    path(rrect_d(4, 8, 120, 56, 28), stroke="#1d6e2c" if on else "#5d6673",
                         sw=3),
                    soft_shadow(svg, kx, 44, 26, 22, alpha=0.35),
                    circle(kx, 36, 24, fill=v(svg, 12, 60, "#ffffff", "#dfe6ee"),
                           stroke="#7c8593", sw=2),
                    ellipse(kx - 4, 26, 12, 7, fill="#ffffff", fop=0.9)]
        save(outdir, f"buttons/{name}.svg", svg)
    return SLICES
