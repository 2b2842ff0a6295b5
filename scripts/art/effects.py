"""The particle effects the skins name, as data the engine builds its emitters from.

Units are design units (the 720 x 1280 canvas), seconds and degrees; y grows downward, so a
negative y velocity rises. "water" in a colour list stands for the colour of the sealed cup's water.
Bursts emit `count` particles at once around the spawn point (within `spread` units); ambient
effects emit `rate` particles per second inside `area` (x, y, width, height), measured from the
screen's top-left corner ("space": "screen") or from the effect's own position ("local").
"""

BURST = "burst"
AMBIENT = "ambient"


def burst(sprites, colors, count, life, vx, vy, size, gravity=0, spin=0, spread=30,
          offset_y=-130):
    # offset_y: bursts of a sealed cup come out of its mouth, 130 units above the cup's centre
    return {"kind": BURST, "sprites": sprites, "colors": colors, "count": count, "life": life,
            "velocity": {"x": vx, "y": vy}, "gravity": gravity, "size": size, "spin": spin,
            "spread": spread, "offset": [0, offset_y], "fade": "out"}


def ambient(sprites, colors, rate, life, area, vx, vy, size, alpha, sway=0, spin=0,
            twinkle=False, prewarm=True, space="screen"):
    return {"kind": AMBIENT, "sprites": sprites, "colors": colors, "rate": rate, "life": life,
            "space": space, "area": area, "velocity": {"x": vx, "y": vy}, "size": size, "alpha": alpha,
            "sway": sway, "spin": spin, "twinkle": twinkle, "prewarm": prewarm}


EFFECTS = {
    # sealed-cup bursts of the cup skins
    "CupBurstSparkle": burst(["particles/sparkle.svg"], ["#ffffff", "#bff3ff", "water"], 14,
                             [0.5, 0.9], [-160, 160], [-320, -140], [14, 28], gravity=420,
                             spin=180),
    "CupBurstBubbles": burst(["particles/bubble.svg"], ["#ffffff", "water"], 12, [0.8, 1.4],
                             [-70, 70], [-160, -60], [10, 24], gravity=-40),
    "CupBurstHearts": burst(["particles/heart.svg"], ["#ff86c6", "#ff5aa5", "#ffffff"], 10,
                            [0.7, 1.1], [-150, 150], [-300, -140], [14, 26], gravity=380, spin=90),
    "CupBurstStars": burst(["particles/star.svg"], ["#ffe36b", "#ffffff", "water"], 12,
                           [0.6, 1.0], [-170, 170], [-330, -150], [12, 26], gravity=420, spin=220),
    "CupBurstGems": burst(["particles/sparkle.svg", "particles/glow.svg"],
                          ["#d2bcff", "#ffffff", "#9cf0ff"], 14, [0.6, 1.0], [-150, 150],
                          [-300, -120], [12, 30], gravity=300, spin=120),
    # sealed-cup bursts of the plug skins (at the plug, so a smaller offset)
    "PlugBurstPuff": burst(["particles/puff.svg"], ["#fff4e0", "#ffffff"], 6, [0.4, 0.6],
                           [-90, 90], [-80, -20], [18, 34], spread=20, offset_y=-140),
    "PlugBurstConfetti": burst(["particles/confetti_rect.svg", "particles/confetti_curl.svg"],
                               ["#ff5c8e", "#ffd23f", "#4fc3f2", "#45c25a", "#9b6cf0"], 18,
                               [0.8, 1.2], [-200, 200], [-380, -180], [10, 18], gravity=600,
                               spin=360, spread=20, offset_y=-140),
    "PlugBurstShine": burst(["particles/glow.svg", "particles/sparkle.svg"],
                            ["#e9e2ff", "#ffffff", "#bfe7ff"], 8, [0.5, 0.8], [-80, 80],
                            [-160, -60], [16, 34], gravity=120, spin=90, spread=16,
                            offset_y=-150),
    "PlugBurstStars": burst(["particles/star.svg"], ["#ffffff", "#dfe6ee"], 8, [0.5, 0.8],
                            [-140, 140], [-260, -120], [10, 18], gravity=420, spin=240,
                            spread=20, offset_y=-140),
    # ambient effects of the backgrounds, over the whole screen
    "BgBubbles": ambient(["particles/bubble.svg"], ["#ffffff"], 1.5, [10, 16], [0, 1280, 720, 0],
                         [-6, 6], [-90, -40], [8, 26], [0.35, 0.7], sway=18),
    "BgFireflies": ambient(["particles/glow.svg"], ["#fff3a0", "#ffe07a", "#fffbe0"], 1.0,
                           [4, 7], [0, 640, 720, 560], [-22, 22], [-25, 10], [10, 22],
                           [0.5, 0.9], sway=24, twinkle=True),
    "BgSnow": ambient(["particles/circle.svg", "particles/snowflake.svg"], ["#ffffff"], 4.0,
                      [14, 30], [0, -20, 720, 0], [-10, 10], [40, 90], [4, 14], [0.5, 0.95],
                      sway=20, spin=40),
    "BgPetals": ambient(["particles/petal.svg"], ["#ffc2d6", "#ffd6e4", "#ffffff"], 1.2,
                        [10, 18], [0, -20, 720, 0], [-30, 10], [30, 60], [10, 18], [0.7, 1.0],
                        sway=30, spin=60),
    "BgSparkles": ambient(["particles/sparkle.svg"], ["#ffffff", "#e9fff6"], 0.8, [1.2, 2.0],
                          [0, 0, 720, 1100], [0, 0], [0, 0], [10, 22], [0.6, 1.0], twinkle=True,
                          prewarm=False),
    # effects of the game screen and the reward screens
    "StarLost": burst(["particles/star.svg", "particles/circle.svg"], ["#9aa4b5", "#ffe36b"], 8,
                      [0.5, 0.8], [-120, 120], [-160, -40], [8, 16], gravity=500, spin=200,
                      spread=10, offset_y=0),
    "GoldArrive": burst(["particles/sparkle.svg", "particles/circle.svg"],
                        ["#ffe36b", "#ffffff"], 8, [0.3, 0.5], [-140, 140], [-140, 140],
                        [8, 16], spread=6, offset_y=0),
    "ItemArrive": burst(["particles/sparkle.svg"], ["#ffffff", "#bff3ff"], 8, [0.3, 0.5],
                        [-140, 140], [-140, 140], [8, 16], spread=6, offset_y=0),
    "ClearConfetti": burst(["particles/confetti_rect.svg", "particles/confetti_curl.svg",
                            "particles/star.svg"],
                           ["#ff5c8e", "#ffd23f", "#4fc3f2", "#45c25a", "#9b6cf0", "#ff8a2a"],
                           40, [1.4, 2.2], [-320, 320], [-900, -500], [12, 22], gravity=900,
                           spin=360, spread=60, offset_y=0),
    "CupBubbles": ambient(["particles/bubble.svg"], ["water"], 14, [0.4, 0.7], [-30, 0, 60, 0],
                          [-8, 8], [-70, -30], [5, 11], [0.6, 0.9], sway=6, prewarm=False,
                          space="local"),
}
