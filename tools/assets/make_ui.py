#!/usr/bin/env python3
"""Regenerates the UI images in assets/ui/ (sources and licences: assets/CREDITS.md).

Every image is drawn from nothing but ImageMagick's drawing primitives and the DejaVu Sans Bold
font of the Debian package fonts-dejavu-core: the loader's logo and background, the main scene's
background overlay and drifting shapes, the buttons and the panels. Sizes are in pixels of the UI's
1080 x 1920 reference layout, which is also the size the scenes give the elements. Shapes are drawn
at three times the size and scaled down, for smooth edges.

The game never runs this; it is the recipe for whoever changes the look. Each image takes a few
seconds; the blurred ones most.
Usage: tools/assets/make_ui.py [group...]   (groups: logo loader_background background decorations
       buttons puzzle_buttons panels fields; none for all), as root or with the Debian packages imagemagick and
       fonts-dejavu-core installed.
"""

import math
import os
import subprocess
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "ui")
# ImageMagick's own binary: a wrapper of the same name may stand earlier on PATH.
CONVERT = "/usr/bin/convert"
BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
S = 3  # supersampling factor

# The palette, shared with the colours the scenes give texts and plain panels.
INK = "#1f2136"
CARD = "#222946"  # the flat inside of every panel
GOLD_TOP, GOLD_BOTTOM = "#ffd66b", "#ffa43f"
MINT_TOP, MINT_BOTTOM = "#63e6a6", "#25b377"
CORAL_TOP, CORAL_BOTTOM = "#ff8a80", "#e4475a"
TEAL_TOP, TEAL_BOTTOM = "#4fd1c5", "#238f86"
SLATE_TOP, SLATE_BOTTOM = "#68708f", "#474e6c"


def n(value):
    """A coordinate of the final image, on the supersampled canvas."""
    return "%.2f" % (value * S)


def rrect(x0, y0, x1, y1, r):
    return "roundrectangle %s,%s %s,%s %s,%s" % (n(x0), n(y0), n(x1), n(y1), n(r), n(r))


def circle(cx, cy, r):
    return "circle %s,%s %s,%s" % (n(cx), n(cy), n(cx + r), n(cy))


def polygon(points):
    return "polygon " + " ".join("%s,%s" % (n(x), n(y)) for x, y in points)


def path(d):
    """An SVG path whose numbers are final-image coordinates."""
    out = []
    for token in d.replace(",", " ").split():
        try:
            out.append(n(float(token)))
        except ValueError:
            out.append(token)
    return "path '%s'" % " ".join(out)


def rotated(cx, cy, degrees, primitives):
    """Primitives drawn rotated about (cx, cy)."""
    return (["push graphic-context", "translate %s,%s" % (n(cx), n(cy)), "rotate %g" % degrees,
             "translate %s,%s" % (n(-cx), n(-cy))] + primitives + ["pop graphic-context"])


def mask(w, h, white, black=()):
    """A mask: the white primitives minus the black ones."""
    args = ["(", "-size", "%dx%d" % (w * S, h * S), "xc:black", "-fill", "white", "-stroke", "none"]
    args += ["-draw", " ".join(white)]
    if black:
        args += ["-fill", "black", "-draw", " ".join(black)]
    return args + [")"]


def stroke_mask(w, h, primitives, width):
    """A mask of stroked primitives with round ends."""
    mvg = ["stroke-linecap round", "stroke-linejoin round"] + primitives
    return ["(", "-size", "%dx%d" % (w * S, h * S), "xc:black", "-fill", "none", "-stroke", "white",
            "-strokewidth", n(width), "-draw", " ".join(mvg), ")"]


def fill(w, h, colour, mask_args, alpha=1.0):
    """A layer of one colour, at the given opacity, where the mask is white."""
    args = ["(", "-size", "%dx%d" % (w * S, h * S), "xc:" + colour] + mask_args
    args += ["-alpha", "off", "-compose", "CopyOpacity", "-composite"]
    if alpha < 1:
        args += ["-channel", "A", "-evaluate", "multiply", str(alpha), "+channel"]
    return args + [")"]


def soft(layer, sigma):
    """A layer blurred by sigma (final-image pixels); blurred small, for speed."""
    return ["("] + layer + ["-resize", "12.5%", "-blur", "0x%s" % n(sigma / 8.0), "-resize", "800%", ")"]


def gradient(w, h, top, bottom, mask_args, y0=0, y1=None):
    """A vertical gradient from top (at y0) to bottom (at y1) where the mask is white."""
    y1 = h if y1 is None else y1
    band = max(1, int((y1 - y0) * S))
    args = ["(", "-size", "%dx%d" % (w * S, band), "gradient:%s-%s" % (top, bottom),
            "-background", bottom, "-gravity", "north", "-extent", "%dx%d" % (w * S, (h - y0) * S),
            "-background", top, "-gravity", "south", "-extent", "%dx%d" % (w * S, h * S), "+gravity"]
    return args + mask_args + ["-alpha", "off", "-compose", "CopyOpacity", "-composite", ")"]


def shadow(w, h, mask_args, blur, opacity, dy=0):
    """A soft dark copy of a shape, moved down by dy."""
    return (["(", "-size", "%dx%d" % (w * S, h * S), "xc:black"] + mask_args +
            ["-alpha", "off", "-compose", "CopyOpacity", "-composite", "-channel", "A", "-evaluate",
             "multiply", str(opacity), "+channel", "-background", "none", "-compose", "Over",
             "-gravity", "north", "-splice", "0x%d" % (dy * S), "-crop", "%dx%d+0+0" % (w * S, h * S),
             "+repage", "+gravity", "-blur", "0x%s" % n(blur), ")"])


def text(w, h, content, size, colour, y, alpha=1.0, blur=0):
    """A line of bold text centred across the image, its top at y."""
    args = ["(", "-size", "%dx%d" % (w * S, h * S), "xc:none", "-font", BOLD, "-pointsize", n(size),
            "-fill", colour, "-gravity", "north", "-annotate", "+0+%s" % n(y), content, "+gravity"]
    if alpha < 1:
        args += ["-channel", "A", "-evaluate", "multiply", str(alpha), "+channel"]
    if blur:
        args += ["-blur", "0x%s" % n(blur)]
    return args + [")"]


def write(name, w, h, layers, base="none"):
    """Flattens the layers over the base colour and writes ui/<name>.png at its final size."""
    args = [CONVERT, "-respect-parentheses", "-size", "%dx%d" % (w * S, h * S), "xc:" + base]
    for layer in layers:
        args += layer + ["-compose", "Over", "-composite"]
    args += ["-filter", "Box", "-resize", "%dx%d!" % (w, h), "-depth", "8", "-define",
             "png:compression-level=9", "-strip", ("PNG24:" if base != "none" else "PNG32:") +
             os.path.join(OUT, name + ".png")]
    subprocess.run(args, check=True)
    print("ui/%s.png %dx%d" % (name, w, h))


# ---- shapes ---------------------------------------------------------------------------------

def piece(x, y, size, angle=0.0):
    """A jigsaw piece: a rounded square body with knobs on top and right and sockets on the left and
    bottom. (x, y) is the body's top-left corner; returns the white and the black primitives."""
    s = size
    r, out, neck = 0.14 * s, 0.12 * s, 0.085 * s
    cx, cy = x + s / 2, y + s / 2
    white = [rrect(x, y, x + s, y + s, 0.07 * s),
             circle(cx, y - out, r), "rectangle %s,%s %s,%s" % (n(cx - neck), n(y - out), n(cx + neck), n(y + 0.1 * s)),
             circle(x + s + out, cy, r),
             "rectangle %s,%s %s,%s" % (n(x + s - 0.1 * s), n(cy - neck), n(x + s + out), n(cy + neck))]
    black = [circle(x + out, cy, r), "rectangle %s,%s %s,%s" % (n(x - 0.1 * s), n(cy - neck), n(x + out), n(cy + neck)),
             circle(cx, y + s - out, r),
             "rectangle %s,%s %s,%s" % (n(cx - neck), n(y + s - out), n(cx + neck), n(y + s + 0.1 * s))]
    if angle:
        return rotated(cx, cy, angle, white), rotated(cx, cy, angle, black)
    return white, black


def pill(x0, y0, x1, y1):
    return rrect(x0, y0, x1, y1, (y1 - y0) / 2)


def scaled_path(d, k, ox, oy):
    """An SVG path of absolute coordinate pairs, scaled by k and moved by (ox, oy)."""
    out, axis = [], 0
    for token in d.replace(",", " ").split():
        try:
            value = float(token)
        except ValueError:
            out.append(token)
            axis = 0
            continue
        out.append("%g" % (value * k + (ox if axis == 0 else oy)))
        axis ^= 1
    return path(" ".join(out))


def thumb_up(cx, cy, size):
    """A raised thumb with a cuff, centred in a square of the given size."""
    k = size / 100.0
    ox, oy = cx - 52 * k, cy - 52 * k
    hand = ("M 34 46 L 47 46 L 55 20 Q 57 11 65 12 Q 75 14 72 27 L 68 42 L 86 42 "
            "Q 96 43 94 54 L 88 82 Q 86 91 76 91 L 34 91 Z")
    return [scaled_path(hand, k, ox, oy), rrect(ox + 14 * k, oy + 46 * k, ox + 29 * k, oy + 91 * k, 4 * k)]


def speaker(cx, cy, size):
    """A loudspeaker's body, centred a little left of (cx, cy)."""
    k = size / 100.0
    return [polygon([(cx - 38 * k, cy - 15 * k), (cx - 18 * k, cy - 15 * k), (cx + 4 * k, cy - 36 * k),
                     (cx + 4 * k, cy + 36 * k), (cx - 18 * k, cy + 15 * k), (cx - 38 * k, cy + 15 * k)])]


def arc(cx, cy, r, a0, a1):
    x0, y0 = cx + r * math.cos(math.radians(a0)), cy + r * math.sin(math.radians(a0))
    x1, y1 = cx + r * math.cos(math.radians(a1)), cy + r * math.sin(math.radians(a1))
    return path("M %g %g A %g %g 0 0 1 %g %g" % (x0, y0, r, r, x1, y1))


def line(points):
    return path("M " + " L ".join("%g %g" % p for p in points))


def gear(cx, cy, r):
    """A gear of eight teeth; returns the white and the black primitives."""
    white = [circle(cx, cy, r * 0.72)]
    for i in range(8):
        white += rotated(cx, cy, i * 45, [rrect(cx - r * 0.18, cy - r, cx + r * 0.18, cy - r * 0.5, r * 0.07)])
    return white, [circle(cx, cy, r * 0.3)]


# ---- images ---------------------------------------------------------------------------------

WHITE = "#ffffff"


def glass_button(name, size, icon_white=(), icon_black=(), icon_stroke=None):
    """A round translucent button with a white icon."""
    w = h = size
    c, r = size / 2, size / 2 - 8
    layers = [shadow(w, h, mask(w, h, [circle(c, c + 2, r)]), 5, 0.35, 3),
              fill(w, h, WHITE, mask(w, h, [circle(c, c, r)]), 0.14),
              fill(w, h, WHITE, stroke_mask(w, h, [circle(c, c, r - 1.5)], 3), 0.35)]
    if icon_white:
        layers.append(fill(w, h, "#fbfaf6", mask(w, h, icon_white, icon_black)))
    if icon_stroke:
        layers.append(fill(w, h, "#fbfaf6", stroke_mask(w, h, icon_stroke[0], icon_stroke[1])))
    write(name, w, h, layers)


def round_button(name, size, top, bottom, icon):
    """A round coloured button with a white icon and a soft shadow."""
    w = h = size
    c, r = size / 2, size / 2 - 12
    disc = mask(w, h, [circle(c, c - 4, r)])
    rim = mask(w, h, [circle(c, c - 4, r)], [circle(c, c - 1, r - 3)])
    layers = [shadow(w, h, disc, 7, 0.4, 6), gradient(w, h, top, bottom, disc, c - 4 - r, c - 4 + r),
              fill(w, h, WHITE, rim, 0.35), fill(w, h, WHITE, mask(w, h, icon))]
    write(name, w, h, layers)


def pill_button(name, w, h, top, bottom, icon_white=(), icon_black=(), icon_stroke=None, icon_colour=WHITE):
    """A pill-shaped coloured button with an optional icon and a soft shadow."""
    m, lift = 12, 6
    y0, y1 = m - 4, h - m - lift
    shape = mask(w, h, [pill(m, y0, w - m, y1)])
    rim = mask(w, h, [pill(m, y0, w - m, y1)], [pill(m, y0 + 3, w - m, y1 + 3)])
    layers = [shadow(w, h, shape, 7, 0.4, lift), gradient(w, h, top, bottom, shape, y0, y1),
              fill(w, h, WHITE, rim, 0.35)]
    if icon_white:
        layers.append(fill(w, h, icon_colour, mask(w, h, icon_white, icon_black)))
    if icon_stroke:
        layers.append(fill(w, h, icon_colour, stroke_mask(w, h, icon_stroke[0], icon_stroke[1])))
    write(name, w, h, layers)


def panel(name, w, h, margin=28, radius=52):
    """A card with a soft shadow in a margin around it, flat inside, and a gold mark at the top."""
    y0, y1 = margin - 6, h - margin - 6
    shape = mask(w, h, [rrect(margin, y0, w - margin, y1, radius)])
    edge = stroke_mask(w, h, [rrect(margin + 1.5, y0 + 1.5, w - margin - 1.5, y1 - 1.5, radius - 1.5)], 3)
    accent = mask(w, h, [rrect(w / 2 - 50, y0 + 14, w / 2 + 50, y0 + 21, 3.5)])
    layers = [shadow(w, h, shape, 16, 0.55, 8), fill(w, h, CARD, shape), fill(w, h, WHITE, edge, 0.1),
              fill(w, h, GOLD_TOP, accent, 0.9)]
    write(name, w, h, layers)


def logo():
    w = h = 900
    white, black = piece(300, 120, 300, -12)
    shape = mask(w, h, white, black)
    inner_white, inner_black = piece(320, 140, 260, -12)
    layers = [shadow(w, h, shape, 18, 0.45, 14), gradient(w, h, GOLD_TOP, "#ff7a59", shape, 60, 470),
              fill(w, h, WHITE, mask(w, h, inner_white, inner_black), 0.14),
              text(w, h, "Fragmora", 150, "#000000", 582, 0.45, 9), text(w, h, "Fragmora", 150, "#fbfaf6", 570),
              text(w, h, "P I C T U R E   P U Z Z L E S", 36, GOLD_TOP, 772, 0.85)]
    write("logo", w, h, layers)


def loader_background():
    w, h = 540, 960
    full = mask(w, h, ["rectangle 0,0 %s,%s" % (n(w), n(h))])
    layers = [gradient(w, h, "#1b2344", "#2a1f4a", full),
              soft(fill(w, h, "#5a78dc", mask(w, h, [circle(270, 380, 200)]), 0.5), 90)]
    for x, y, size, angle, alpha in [(-60, 40, 210, 18, 0.05), (400, 120, 160, -22, 0.045),
                                     (380, 700, 240, 8, 0.05), (-40, 760, 150, -30, 0.04),
                                     (170, 880, 110, 40, 0.035)]:
        white, black = piece(x, y, size, angle)
        layers.append(fill(w, h, WHITE, mask(w, h, white, black), alpha))
    write("loader_background", w, h, layers, base="#1b2344")


def background():
    """The main scene's overlay over the level's colour: a light behind the board, darker edges."""
    w, h = 360, 640
    full = mask(w, h, ["rectangle 0,0 %s,%s" % (n(w), n(h))])
    frame = mask(w, h, ["rectangle 0,0 %s,%s" % (n(w), n(h))], [rrect(-40, -60, w + 40, h + 40, 200)])
    layers = [fill(w, h, "#000000", full, 0.12), soft(fill(w, h, WHITE, mask(w, h, [circle(180, 230, 150)]), 0.1), 70),
              soft(fill(w, h, "#000000", frame, 0.42), 55)]
    write("background", w, h, layers)


def decorations():
    white, black = piece(64, 64, 128, -15)
    write("deco_piece", 256, 256, [fill(256, 256, WHITE, mask(256, 256, white, black))])
    write("deco_ring", 256, 256, [fill(256, 256, WHITE, stroke_mask(256, 256, [circle(128, 128, 106)], 14))])
    write("deco_dot", 128, 128, [soft(fill(128, 128, WHITE, mask(128, 128, [circle(64, 64, 36)])), 14)])


def buttons():
    # Next level: gold, with an arrow at the right end where the caption leaves room.
    ax, ay = 512, 66
    arrow = [line([(ax - 24, ay), (ax + 20, ay)]), line([(ax + 2, ay - 19), (ax + 21, ay), (ax + 2, ay + 19)])]
    pill_button("button_next", 600, 150, GOLD_TOP, GOLD_BOTTOM, icon_stroke=(arrow, 10), icon_colour=INK)
    pill_button("button_plain", 380, 124, GOLD_TOP, GOLD_BOTTOM)
    pill_button("button_debug", 230, 84, "#5a6388", "#414a6c")

    round_button("button_like", 170, MINT_TOP, MINT_BOTTOM, thumb_up(85, 80, 88))
    round_button("button_dislike", 170, CORAL_TOP, CORAL_BOTTOM, rotated(85, 80, 180, thumb_up(85, 80, 88)))

    g_white, g_black = gear(66, 66, 36)
    glass_button("button_options", 132, g_white, g_black)
    glass_button("button_close", 110, icon_stroke=([line([(40, 40), (70, 70)]), line([(70, 40), (40, 70)])], 8))

    sx, sy = 92, 64
    waves = [arc(sx + 4, sy, 20, -45, 45), arc(sx + 4, sy, 34, -48, 48)]
    pill_button("button_sound_on", 600, 140, TEAL_TOP, TEAL_BOTTOM, icon_white=speaker(sx, sy, 60),
                icon_stroke=(waves, 7))
    cross = [line([(sx + 16, sy - 13), (sx + 40, sy + 11)]), line([(sx + 40, sy - 13), (sx + 16, sy + 11)])]
    pill_button("button_sound_off", 600, 140, SLATE_TOP, SLATE_BOTTOM, icon_white=speaker(sx - 4, sy, 60),
                icon_stroke=(cross, 7))


def puzzle_buttons():
    """Beside the options button: a new puzzle of the player's photo (a plus) and their puzzles (a grid)."""
    plus = [line([(66, 40), (66, 92)]), line([(40, 66), (92, 66)])]
    glass_button("button_new_puzzle", 132, icon_stroke=(plus, 10))
    cells = [rrect(x, y, x + 22, y + 22, 5) for x in (41, 69) for y in (41, 69)]
    glass_button("button_my_puzzles", 132, cells)


def fields():
    w, h = 720, 130
    body = mask(w, h, [rrect(4, 4, w - 4, h - 4, 30)])
    edge = stroke_mask(w, h, [rrect(5.5, 5.5, w - 5.5, h - 5.5, 28.5)], 3)
    write("input_field", w, h, [fill(w, h, "#151a30", body), fill(w, h, WHITE, edge, 0.25)])


PACKAGES = "imagemagick fonts-dejavu-core"


def ensure_packages():
    """Installs the missing packages through the asset scripts' shared installer."""
    if all(os.path.exists(tool) for tool in (CONVERT, BOLD)):
        return
    installer = os.path.join(os.path.dirname(os.path.abspath(__file__)), "install_packages.sh")
    subprocess.run(["sh", "-c", '. "$0"; install_packages', installer], check=True,
                   env=dict(os.environ, PACKAGES=PACKAGES))
    for tool in (CONVERT, BOLD):
        if not os.path.exists(tool):
            sys.exit("missing %s after installing %s" % (tool, PACKAGES))


def main():
    ensure_packages()
    os.makedirs(OUT, exist_ok=True)
    os.environ["MAGICK_THREAD_LIMIT"] = "1"  # the same pixels from run to run
    only = set(sys.argv[1:])
    jobs = [("logo", logo), ("loader_background", loader_background), ("background", background),
            ("decorations", decorations), ("buttons", buttons), ("puzzle_buttons", puzzle_buttons),
            ("panels", lambda: [panel("panel_end", 1000, 620), panel("panel_options", 820, 640),
                                panel("panel_name", 900, 680), panel("panel_settings", 820, 1240)]),
            ("fields", fields)]
    for name, job in jobs:
        if not only or name in only:
            job()


if __name__ == "__main__":
    main()
