#!/usr/bin/env python3
"""Writes the starter level data files assets/levels/level_NN.txt for the 5 x 5 board.

Each level is a hand-drawn partition of the board into fragments. The fragments' start
places beside the board are found by a deterministic packing (bottom-left placement over
shuffled orders, then a repulsion walk that scatters them), and every rule a level must
meet is checked on the text actually written; any breach stops the script with an error.

Start positions are in "stored space" (board units): the game puts tile (column, row) of a
fragment at 0.7 * (P + (column - 2, row - 2)), so P is chosen as (where the home cells'
bounding box should lie) - (the home cells' bounding-box centre relative to the board centre).

Usage:
  tools/assets/make_levels.py            write the files, then check them
  tools/assets/make_levels.py --check    check the files on disk and that they are up to date
  tools/assets/make_levels.py --preview DIR   also draw each layout as DIR/level_NN.ppm

Python 3 standard library only.
"""

import math
import os
import random
import re
import sys

BOARD = 5
MIN_FRAGMENTS, MAX_FRAGMENTS = 5, 8

# Lengths are integers in thousandths of a board unit, so positions written with three
# decimals are exact and the checks need no tolerance.
UNIT = 1000
TILE = UNIT
GAP = 300  # least edge-to-edge distance between tiles of different fragments
# Where every tile of every fragment must lie, tile edges included. The height is 5.6:
# with 5.2 no column can hold a 3-tall fragment over a 2-tall one (3 + 0.3 + 2 = 5.3),
# and 25 tiles of varied fragments then no longer fit.
BOX_X0, BOX_X1 = -3600, 3600
BOX_Y0, BOX_Y1 = -12000, -6400
BOARD_BOTTOM = -2500  # lower edge of the board in the same space

# Coarse grid for the packing search: 0.1 units. Tile size and gap are whole steps of it,
# so every tight bottom-left arrangement lies on it.
STEP = 100
PACK_TRIES = 4000
SCATTER_STEPS = 6000
LAYOUT_TRIES = 8
SEED = 20240611

# Rows are drawn top (row 4) to bottom (row 0); each letter is one fragment, and the
# fragments are written in the letters' alphabetical order.
LEVELS = [
    # 5 chunky fragments: two 3 x 2 blocks, a square, a line of four, a P.
    ["DDDEE",
     "DDDEE",
     "BBBBE",
     "CCCAA",
     "CCCAA"],
    # 6: three squares, a P, a domino, a tall column with a notch.
    ["FFEED",
     "FFEED",
     "FBBDD",
     "CCAAD",
     "CCAAD"],
    # 7: L shapes of three and four, a T, a line of three.
    ["AABBB",
     "ACCDB",
     "ACDDE",
     "FCGDE",
     "FFGGE"],
    # 7: a U, L shapes of three and four, a line of three.
    ["ABBCC",
     "ABDDC",
     "AEEDF",
     "GGEDF",
     "GEEFF"],
    # 8: a plus, five small L shapes, an S and a single tile.
    ["AABCC",
     "ABBBC",
     "DDBEE",
     "DFGGE",
     "FFHGG"],
    # 8: an S, a T, five small L shapes and lines, a domino.
    ["AABCC",
     "DABBC",
     "DDEBF",
     "GEEEF",
     "GGHHF"],
]


class LevelError(Exception):
    pass


def fail(where, message):
    raise LevelError(f"{where}: {message}")


# --- partitions -------------------------------------------------------------------------

def parse_partition(rows, where):
    if len(rows) != BOARD or any(len(r) != BOARD for r in rows):
        fail(where, f"partition must be {BOARD} rows of {BOARD} letters")
    cells = {}
    for r, line in enumerate(rows):
        for col, ch in enumerate(line):
            if not ch.isalpha():
                fail(where, f"cell ({col}, {BOARD - 1 - r}) holds {ch!r}, not a letter")
            cells.setdefault(ch, []).append((col, BOARD - 1 - r))
    return [sorted(cells[k], key=lambda c: hash_of(*c)) for k in sorted(cells)]


def hash_of(col, row):
    return col * 100 + row


def cells_of(h):
    return h // 100, h % 100


def connected(cells):
    cells = set(cells)
    start = next(iter(cells))
    seen, todo = {start}, [start]
    while todo:
        x, y = todo.pop()
        for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
            if n in cells and n not in seen:
                seen.add(n)
                todo.append(n)
    return seen == cells


def bbox(cells):
    xs = [c for c, _ in cells]
    ys = [r for _, r in cells]
    return min(xs), min(ys), max(xs), max(ys)


def shape_key(cells):
    x0, y0, _, _ = bbox(cells)
    return tuple(sorted((c - x0, r - y0) for c, r in cells))


# --- packing ----------------------------------------------------------------------------

def offsets(cells):
    """Tile offsets from the bounding box's lower-left cell, and the box size in cells."""
    x0, y0, x1, y1 = bbox(cells)
    return [(c - x0, r - y0) for c, r in cells], x1 - x0 + 1, y1 - y0 + 1


def pack_bottom_left(shapes, order, rule):
    """Places fragments one by one at the lowest (rule 'bl') or leftmost (rule 'lb') free
    spot of the coarse grid. Returns lower-left corners in grid steps, or None."""
    width = (BOX_X1 - BOX_X0) // STEP
    height = (BOX_Y1 - BOX_Y0) // STEP
    tile, reach = TILE // STEP, (TILE + GAP) // STEP
    # blocked[y] has bit x set when a tile with lower-left (x, y) would come too close.
    blocked = [0] * (height + 1)
    placed = {}
    for i in order:
        offs, w, h = shapes[i]
        best = None
        for y in range(height - tile * h + 1):
            free = (1 << (width - tile * w + 1)) - 1
            for dx, dy in offs:
                free &= ~(blocked[y + tile * dy] >> (tile * dx))
            if free:
                x = (free & -free).bit_length() - 1
                if best is None or (rule == "lb" and x < best[0]):
                    best = (x, y)
                if rule == "bl":
                    break
        if best is None:
            return None
        placed[i] = best
        for dx, dy in offs:
            tx, ty = best[0] + tile * dx, best[1] + tile * dy
            lo = max(tx - reach + 1, 0)
            mask = ((1 << (tx + reach)) - 1) & ~((1 << lo) - 1)
            for yy in range(max(ty - reach + 1, 0), min(ty + reach, height + 1)):
                blocked[yy] |= mask
    return placed


def initial_packing(fragments, rng, where):
    shapes = [offsets(f) for f in fragments]
    order = list(range(len(fragments)))
    for _ in range(PACK_TRIES):
        rng.shuffle(order)
        for rule in ("bl", "lb"):
            placed = pack_bottom_left(shapes, order, rule)
            if placed:
                return [(BOX_X0 + placed[i][0] * STEP, BOX_Y0 + placed[i][1] * STEP)
                        for i in range(len(fragments))]
    fail(where, f"no packing of the fragments into the start box found in {PACK_TRIES} tries")


def tile_edge_distance_sq(ax, ay, bx, by):
    """Squared edge-to-edge distance of two tiles given by their lower-left corners."""
    gx = abs(ax - bx) - TILE
    gy = abs(ay - by) - TILE
    return max(gx, 0) ** 2 + max(gy, 0) ** 2


def fragment_distance_sq(tiles_a, tiles_b):
    return min(tile_edge_distance_sq(ax, ay, bx, by) for ax, ay in tiles_a for bx, by in tiles_b)


def placed_tiles(shape, corner):
    offs, _, _ = shape
    return [(corner[0] + dx * TILE, corner[1] + dy * TILE) for dx, dy in offs]


def inside_box(shape, corner):
    _, w, h = shape
    x, y = corner
    return BOX_X0 <= x and x + w * TILE <= BOX_X1 and BOX_Y0 <= y and y + h * TILE <= BOX_Y1


def pair_energy(dist_sq):
    # Repulsion that fades over about half a unit beyond the least gap.
    return math.exp(-(math.sqrt(dist_sq) - GAP) / 450.0)


def wall_energy(shape, corner):
    # A weaker push off the box walls, so the fragments do not line up along them.
    _, w, h = shape
    x, y = corner
    gaps = (x - BOX_X0, BOX_X1 - x - w * TILE, y - BOX_Y0, BOX_Y1 - y - h * TILE)
    return 0.5 * sum(math.exp(-g / 450.0) for g in gaps)


def scatter(fragments, corners, rng):
    """Random walk that only accepts moves keeping every rule and lowering the repulsion
    between fragments: spreads a tight packing over the box so it does not read as a grid."""
    shapes = [offsets(f) for f in fragments]
    corners = list(corners)
    tiles = [placed_tiles(s, c) for s, c in zip(shapes, corners)]
    n = len(fragments)

    def energy_of(i, corner, tiles_i):
        total = wall_energy(shapes[i], corner)
        for j in range(n):
            if j == i:
                continue
            d = fragment_distance_sq(tiles_i, tiles[j])
            if d < GAP * GAP:
                return None
            total += pair_energy(d)
        return total

    for _ in range(SCATTER_STEPS):
        i = rng.randrange(n)
        sigma = rng.choice((40, 120, 350))
        moved = (corners[i][0] + round(rng.gauss(0, sigma)), corners[i][1] + round(rng.gauss(0, sigma)))
        if not inside_box(shapes[i], moved):
            continue
        new_tiles = placed_tiles(shapes[i], moved)
        new_energy = energy_of(i, moved, new_tiles)
        if new_energy is None or new_energy > energy_of(i, corners[i], tiles[i]):
            continue
        corners[i], tiles[i] = moved, new_tiles
    return corners


def start_positions(fragments, corners):
    """P = (placed bounding-box centre) - (home bounding-box centre, board-centred)."""
    result = []
    for cells, (x, y) in zip(fragments, corners):
        _, w, h = offsets(cells)
        x0, y0, x1, y1 = bbox(cells)
        home_x = (x0 + x1) * UNIT // 2 - 2 * UNIT
        home_y = (y0 + y1) * UNIT // 2 - 2 * UNIT
        result.append((x + w * TILE // 2 - home_x, y + h * TILE // 2 - home_y))
    return result


# --- text -------------------------------------------------------------------------------

def format_milli(v):
    sign = "-" if v < 0 else ""
    whole, frac = divmod(abs(v), UNIT)
    text = f"{sign}{whole}"
    if frac:
        text += "." + f"{frac:03d}".rstrip("0")
    return text


def level_text(fragments, positions):
    lines = [str(len(fragments))]
    lines += ["|".join(str(hash_of(c, r)) for c, r in cells) for cells in fragments]
    lines += [f"{format_milli(x)}|{format_milli(y)}" for x, y in positions]
    return "\n".join(lines) + "\n"


NUMBER = re.compile(r"^-?[0-9]+(\.[0-9]{1,3})?$")


def parse_milli(text, where):
    if not NUMBER.match(text):
        fail(where, f"position field {text!r} is not a number with at most 3 decimals")
    sign = -1 if text.startswith("-") else 1
    whole, _, frac = text.lstrip("-").partition(".")
    return sign * (int(whole) * UNIT + int((frac + "000")[:3]))


def parse_level_text(text, where):
    """Reads a level file strictly as this script writes it; returns fragments and P."""
    if "\r" in text:
        fail(where, "carriage return found; line ends must be LF")
    if not text.endswith("\n"):
        fail(where, "the last line has no line end")
    lines = text[:-1].split("\n")
    for k, line in enumerate(lines, 1):
        if line != line.strip() or not line:
            fail(f"{where}:{k}", "empty line or surrounding white space")
    if not re.fullmatch(r"[0-9]+", lines[0]):
        fail(f"{where}:1", f"fragment count {lines[0]!r} is not a plain integer")
    n = int(lines[0])
    if len(lines) != 2 * n + 1:
        fail(where, f"{len(lines)} lines, expected 2 * {n} + 1")
    fragments = []
    for k in range(1, n + 1):
        fields = lines[k].split("|")
        if not all(re.fullmatch(r"[0-9]+", f) for f in fields):
            fail(f"{where}:{k + 1}", f"fragment line {lines[k]!r} is not hashes joined by '|'")
        cells = []
        for f in fields:
            col, row = cells_of(int(f))
            if not (0 <= col < BOARD and 0 <= row < BOARD) or str(hash_of(col, row)) != f:
                fail(f"{where}:{k + 1}", f"hash {f} names no cell of the {BOARD} x {BOARD} board")
            cells.append((col, row))
        fragments.append(cells)
    positions = []
    for k in range(n + 1, 2 * n + 1):
        fields = lines[k].split("|")
        if len(fields) != 2:
            fail(f"{where}:{k + 1}", f"position line {lines[k]!r} must be x|y")
        positions.append(tuple(parse_milli(f, f"{where}:{k + 1}") for f in fields))
    return fragments, positions


# --- rules ------------------------------------------------------------------------------

def check_partition(fragments, where):
    n = len(fragments)
    if not MIN_FRAGMENTS <= n <= MAX_FRAGMENTS:
        fail(where, f"{n} fragments, expected {MIN_FRAGMENTS} to {MAX_FRAGMENTS}")
    owner = {}
    for i, cells in enumerate(fragments):
        for cell in cells:
            if cell in owner:
                fail(where, f"cell {cell} lies in fragments {owner[cell] + 1} and {i + 1}")
            owner[cell] = i
        if not connected(cells):
            fail(where, f"fragment {i + 1} is not connected through edges")
    missing = [(c, r) for c in range(BOARD) for r in range(BOARD) if (c, r) not in owner]
    if missing:
        fail(where, f"cells {missing} belong to no fragment")
    if len({shape_key(f) for f in fragments}) < 3:
        fail(where, "fewer than three different fragment shapes")


def check_layout(fragments, positions, where):
    """Tiles inside the box, below the board, away from home, apart from each other,
    and not lined up like a grid."""
    tiles = []
    for i, (cells, (px, py)) in enumerate(zip(fragments, positions)):
        mine = []
        for col, row in cells:
            cx, cy = px + (col - 2) * UNIT, py + (row - 2) * UNIT
            x, y = cx - TILE // 2, cy - TILE // 2
            if not (BOX_X0 <= x and x + TILE <= BOX_X1 and BOX_Y0 <= y and y + TILE <= BOX_Y1):
                fail(where, f"fragment {i + 1}: tile of cell ({col}, {row}) at "
                            f"({format_milli(cx)}, {format_milli(cy)}) leaves the start box")
            if y + TILE > BOARD_BOTTOM:
                fail(where, f"fragment {i + 1} reaches onto the board")
            mine.append((x, y))
        if (px, py) == (0, 0):
            fail(where, f"fragment {i + 1} starts at its home place")
        tiles.append(mine)
    for i in range(len(tiles)):
        for j in range(i + 1, len(tiles)):
            d = fragment_distance_sq(tiles[i], tiles[j])
            if d < GAP * GAP:
                fail(where, f"fragments {i + 1} and {j + 1} are {math.sqrt(d) / UNIT:.3f} apart, "
                            f"less than {GAP / UNIT}")
    # Fragments resting on the box walls are natural in a box this tight; three lined up
    # on the same inner edge are what makes a layout read as rows and columns.
    for axis, name, wall in ((0, "left", BOX_X0), (1, "bottom", BOX_Y0)):
        edges = sorted(e for e in (min(t[axis] for t in mine) for mine in tiles) if e - wall >= 50)
        for k in range(len(edges) - 2):
            if edges[k + 2] - edges[k] < 50:
                fail(where, f"three fragments share a {name} edge: the layout looks like a grid")


def check_difficulty(counts):
    if counts != sorted(counts):
        fail("levels", f"fragment counts {counts} do not grow with the level number")
    if counts[0] > 5:
        fail("levels", f"level 1 has {counts[0]} fragments; it should be the easiest")


def check_level(text, where):
    fragments, positions = parse_level_text(text, where)
    check_partition(fragments, where)
    check_layout(fragments, positions, where)
    return len(fragments)


# --- main -------------------------------------------------------------------------------

def build_level(index, rows):
    where = f"level {index + 1}"
    fragments = parse_partition(rows, where)
    check_partition(fragments, where)
    rng = random.Random(SEED + index)
    best, best_energy, last_error = None, None, None
    # Scattering settles in a local minimum, so start it from several packings and keep
    # the most evenly spread layout that passes every check.
    for _ in range(LAYOUT_TRIES):
        corners = scatter(fragments, initial_packing(fragments, rng, where), rng)
        text = level_text(fragments, start_positions(fragments, corners))
        try:
            check_level(text, where)
        except LevelError as e:
            last_error = e
            continue
        energy = layout_energy(fragments, corners)
        if best is None or energy < best_energy:
            best, best_energy = text, energy
    if best is None:
        raise last_error
    return best


def layout_energy(fragments, corners):
    shapes = [offsets(f) for f in fragments]
    tiles = [placed_tiles(s, c) for s, c in zip(shapes, corners)]
    total = sum(wall_energy(s, c) for s, c in zip(shapes, corners))
    for i in range(len(tiles)):
        for j in range(i + 1, len(tiles)):
            total += pair_energy(fragment_distance_sq(tiles[i], tiles[j]))
    return total


def write_atomically(path, text):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="ascii", newline="\n") as f:
        f.write(text)
        f.flush()
        os.fsync(f.fileno())
    os.replace(tmp, path)


def write_preview(path, text):
    """Draws the board (grey) and the fragments in their start places, one colour each."""
    fragments, positions = parse_level_text(text, path)
    scale = 40  # pixels per unit
    x0, x1, y0, y1 = -4000, 4000, BOX_Y0 - 400, 2900
    width, height = (x1 - x0) * scale // UNIT, (y1 - y0) * scale // UNIT
    pixels = bytearray([24, 24, 32] * width * height)

    def fill(ax, ay, bx, by, rgb):
        for py in range(max(0, (y1 - by) * scale // UNIT), min(height, (y1 - ay) * scale // UNIT)):
            row = py * width * 3
            for px in range(max(0, (ax - x0) * scale // UNIT), min(width, (bx - x0) * scale // UNIT)):
                pixels[row + px * 3:row + px * 3 + 3] = bytes(rgb)

    fill(BOX_X0, BOX_Y0, BOX_X1, BOX_Y1, (48, 48, 64))
    fill(-2500, -2500, 2500, 2500, (90, 90, 90))
    for i, (cells, (px, py)) in enumerate(zip(fragments, positions)):
        hue = i / len(fragments)
        rgb = [int(255 * (0.55 + 0.45 * math.cos(2 * math.pi * (hue + k / 3)))) for k in range(3)]
        for col, row in cells:
            cx, cy = px + (col - 2) * UNIT, py + (row - 2) * UNIT
            fill(cx - 480, cy - 480, cx + 480, cy + 480, rgb)
            hx, hy = (col - 2) * UNIT, (row - 2) * UNIT
            fill(hx - 400, hy - 400, hx + 400, hy + 400, [v // 2 for v in rgb])
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height))
        f.write(pixels)


def main(argv):
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    out_dir = os.path.join(root, "assets", "levels")
    check_only = "--check" in argv
    preview_dir = argv[argv.index("--preview") + 1] if "--preview" in argv else None
    try:
        counts = []
        for index, rows in enumerate(LEVELS):
            name = f"level_{index + 1:02d}.txt"
            path = os.path.join(out_dir, name)
            text = build_level(index, rows)
            if check_only:
                if not os.path.exists(path):
                    fail(name, "missing")
                with open(path, encoding="ascii", newline="") as f:
                    on_disk = f.read()
                if on_disk != text:
                    fail(name, "differs from what this script generates; run it without --check")
            else:
                os.makedirs(out_dir, exist_ok=True)
                write_atomically(path, text)
            if preview_dir:
                os.makedirs(preview_dir, exist_ok=True)
                write_preview(os.path.join(preview_dir, name[:-4] + ".ppm"), text)
            with open(path, encoding="ascii", newline="") as f:
                counts.append(check_level(f.read(), name))
            print(f"{name}: {counts[-1]} fragments ok")
        check_difficulty(counts)
    except (LevelError, OSError, UnicodeError) as e:
        print(f"make_levels: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
