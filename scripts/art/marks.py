"""The colour-blind marks: one symbol per water colour, drawn over each unit when the setting is on.

White shapes over a dark edge, so one drawing reads on the lightest (near white, yellow) and the
darkest (brown, blue) water alike; simple, filled silhouettes that stay apart at the smallest board
scale (a unit there is about 14 px tall): circle, square, triangle, plus, star, diamond, heart,
cross, bars, crescent.
"""

import os

NAMES = ["red", "blue", "yellow", "green", "near white", "orange", "purple", "grey", "brown", "pink"]

# Water code -> (shape, SVG body in a 40 x 40 box).
SHAPES = [
    ("circle", '<circle cx="20" cy="20" r="11"/>'),
    ("square", '<rect x="9.5" y="9.5" width="21" height="21" rx="2.5"/>'),
    ("triangle", '<path d="M20 7L33 31H7Z"/>'),
    ("plus", '<path d="M16 7H24V16H33V24H24V33H16V24H7V16H16Z"/>'),
    ("star", '<path d="M20 5.5L24.2 14.6L34 15.6L26.7 22.3L28.8 32L20 27L11.2 32L13.3 22.3L6 15.6L15.8 14.6Z"/>'),
    ("diamond", '<path d="M20 5L34 20L20 35L6 20Z"/>'),
    ("heart", '<path d="M20 33C20 33 6 24.5 6 15.5C6 10.5 9.8 7.5 13.6 7.5C16.6 7.5 18.8 9.3 20 11.6'
              'C21.2 9.3 23.4 7.5 26.4 7.5C30.2 7.5 34 10.5 34 15.5C34 24.5 20 33 20 33Z"/>'),
    ("cross", '<path d="M10.5 15.5L15.5 10.5L20 15L24.5 10.5L29.5 15.5L25 20L29.5 24.5L24.5 29.5L20 25'
              'L15.5 29.5L10.5 24.5L15 20Z"/>'),
    ("bars", '<path d="M7 10.5H33V17.5H7Z M7 22.5H33V29.5H7Z"/>'),
    ("crescent", '<path d="M24 6.5A13.5 13.5 0 1 0 33.5 26A10.5 10.5 0 1 1 24 6.5Z"/>'),
]

EDGE = "#1b1533"


def build(out):
    folder = os.path.join(out, "board", "marks")
    os.makedirs(folder, exist_ok=True)
    for code, (shape, body) in enumerate(SHAPES):
        svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="0 0 40 40">\n'
               f'<!-- The colour-blind mark of water code {code} ({NAMES[code]}): a {shape}. -->\n'
               f'<g fill="{EDGE}" fill-opacity="0.8" stroke="{EDGE}" stroke-opacity="0.8" stroke-width="6" '
               f'stroke-linejoin="round">{body}</g>\n'
               f'<g fill="#ffffff">{body}</g>\n'
               f'</svg>\n')
        with open(os.path.join(folder, f"mark_{code}.svg"), "w", encoding="utf-8") as f:
            f.write(svg)
