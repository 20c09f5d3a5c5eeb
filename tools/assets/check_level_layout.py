#!/usr/bin/env python3
"""Checks that a level's fragments, laid out as the game lays them beside the board on a 9:16
screen, stay below the board and inside the screen. Exits 1 (with the reason) when they do not.

The game scales the stored positions by OutsideBoardScale, centres each fragment's pivot on its
tiles, widens the pivots' x by 1.15 on a 9:16 screen, and moves the tiles' vertical middle to 23 %
of the screen height; the camera shows 12 units of height around y = -1.4 and the 5 x 5 board
ends at y = -2.5.

Usage: tools/assets/check_level_layout.py LEVEL.txt
"""

import sys

SCALE = 0.7
WIDEN = 1.15
HALF_TILE = 0.5 * SCALE
SCREEN_BOTTOM, SCREEN_HEIGHT, HALF_WIDTH = -7.4, 12.0, 6.75 / 2
TARGET_Y = SCREEN_BOTTOM + 0.23 * SCREEN_HEIGHT
BOARD_BOTTOM = -2.5
MARGIN = 0.15


def tiles_on_screen(lines):
    n = int(lines[0])
    fragments = [[int(h) for h in line.split("|") if h] for line in lines[1:n + 1]]
    positions = [[float(v) for v in line.split("|") if v][:2] for line in lines[n + 1:2 * n + 1]]
    tiles = []
    for cells, (px, py) in zip(fragments, positions):
        centres = [(SCALE * (px + h // 100 - 2), SCALE * (py + h % 100 - 2)) for h in cells]
        xs = [c[0] for c in centres]
        ys = [c[1] for c in centres]
        pivot_x = (min(xs) + max(xs)) / 2
        tiles += [(x + pivot_x * (WIDEN - 1), y) for x, y in centres]
    ys = [t[1] for t in tiles]
    shift = TARGET_Y - (min(ys) + max(ys)) / 2
    return [(x, y + shift) for x, y in tiles]


def main():
    lines = [line.strip() for line in open(sys.argv[1]).read().splitlines() if line.strip()]
    tiles = tiles_on_screen(lines)
    top = max(y for _, y in tiles) + HALF_TILE
    bottom = min(y for _, y in tiles) - HALF_TILE
    side = max(abs(x) for x, _ in tiles) + HALF_TILE
    problems = []
    if top > BOARD_BOTTOM - MARGIN:
        problems.append(f"up to {top:.2f}, into the board")
    if bottom < SCREEN_BOTTOM + MARGIN:
        problems.append(f"down to {bottom:.2f}, off the screen")
    if side > HALF_WIDTH - MARGIN:
        problems.append(f"out to {side:.2f}, off the screen's side")
    if problems:
        print(f"{sys.argv[1]}: the fragments reach {', '.join(problems)}", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
