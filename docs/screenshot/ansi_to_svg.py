#!/usr/bin/env python3
"""Renders a terminal screen captured by `tmux capture-pane -p -e -N` as an SVG picture.

Reads the capture on standard input, writes the SVG on standard output. Colours are the
PC's sixteen, so the picture looks like the game on a VGA text screen.
"""
import html
import re
import sys

# The sixteen colours in the terminal's ANSI order (black, red, green, yellow, blue,
# magenta, cyan, white, then the bright forms), as a VGA card shows them.
PALETTE = [
    "#000000", "#aa0000", "#00aa00", "#aa5500", "#0000aa", "#aa00aa", "#00aaaa", "#aaaaaa",
    "#555555", "#ff5555", "#55ff55", "#ffff55", "#5555ff", "#ff55ff", "#55ffff", "#ffffff",
]
DEFAULT_FG, DEFAULT_BG = 7, 0
CELL_W, CELL_H, FONT = 10, 20, 16
SGR = re.compile(r"\x1b\[([0-9;:]*)m")


def parse_row(line, state):
    """Splits one captured line into (char, fg, bg) cells, carrying colour state along."""
    cells = []
    pos = 0
    for match in SGR.finditer(line):
        for ch in line[pos:match.start()]:
            cells.append(cell(ch, state))
        apply_sgr(match.group(1), state)
        pos = match.end()
    for ch in line[pos:]:
        cells.append(cell(ch, state))
    return cells


def cell(ch, state):
    fg, bg = state["fg"], state["bg"]
    if state["bold"] and fg < 8:
        fg += 8
    if state["reverse"]:
        fg, bg = bg, fg
    return ch, fg, bg


def apply_sgr(params, state):
    codes = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
    i = 0
    while i < len(codes):
        code = codes[i]
        if code == 0:
            state.update(fg=DEFAULT_FG, bg=DEFAULT_BG, bold=False, reverse=False)
        elif code == 1:
            state["bold"] = True
        elif code == 22:
            state["bold"] = False
        elif code == 7:
            state["reverse"] = True
        elif code == 27:
            state["reverse"] = False
        elif 30 <= code <= 37:
            state["fg"] = code - 30
        elif 90 <= code <= 97:
            state["fg"] = code - 90 + 8
        elif code == 39:
            state["fg"] = DEFAULT_FG
        elif 40 <= code <= 47:
            state["bg"] = code - 40
        elif 100 <= code <= 107:
            state["bg"] = code - 100 + 8
        elif code == 49:
            state["bg"] = DEFAULT_BG
        elif code in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
            state["fg" if code == 38 else "bg"] = codes[i + 2] % 16
            i += 2
        i += 1


def box_path(ch, x, y):
    """The double-line box characters as strokes, so they join up whatever the font."""
    left, top, right, bottom = x, y, x + CELL_W, y + CELL_H
    cx, cy, d = x + CELL_W / 2, y + CELL_H / 2, 2
    shapes = {
        "═": [[(left, cy - d), (right, cy - d)], [(left, cy + d), (right, cy + d)]],
        "║": [[(cx - d, top), (cx - d, bottom)], [(cx + d, top), (cx + d, bottom)]],
        "╔": [[(cx - d, bottom), (cx - d, cy - d), (right, cy - d)],
              [(cx + d, bottom), (cx + d, cy + d), (right, cy + d)]],
        "╗": [[(left, cy - d), (cx + d, cy - d), (cx + d, bottom)],
              [(left, cy + d), (cx - d, cy + d), (cx - d, bottom)]],
        "╚": [[(cx - d, top), (cx - d, cy + d), (right, cy + d)],
              [(cx + d, top), (cx + d, cy - d), (right, cy - d)]],
        "╝": [[(cx + d, top), (cx + d, cy + d), (left, cy + d)],
              [(cx - d, top), (cx - d, cy - d), (left, cy - d)]],
    }
    lines = shapes.get(ch)
    if lines is None:
        return None
    return " ".join("M" + " L".join(f"{px:g},{py:g}" for px, py in line) for line in lines)


def main():
    state = dict(fg=DEFAULT_FG, bg=DEFAULT_BG, bold=False, reverse=False)
    rows = [parse_row(line.rstrip("\n"), state) for line in sys.stdin]
    width = max(len(r) for r in rows) * CELL_W
    height = len(rows) * CELL_H
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'font-family="DejaVu Sans Mono, Consolas, monospace" font-size="{FONT}">',
           f'<rect width="{width}" height="{height}" fill="{PALETTE[DEFAULT_BG]}"/>']
    for y, row in enumerate(rows):
        for x, (ch, fg, bg) in enumerate(row):
            if bg != DEFAULT_BG:
                out.append(f'<rect x="{x * CELL_W}" y="{y * CELL_H}" width="{CELL_W}" '
                           f'height="{CELL_H}" fill="{PALETTE[bg]}"/>')
        for x, (ch, fg, bg) in enumerate(row):
            path = box_path(ch, x * CELL_W, y * CELL_H)
            if path:
                out.append(f'<path d="{path}" stroke="{PALETTE[fg]}" stroke-width="1.2" '
                           f'fill="none"/>')
            elif ch != " ":
                out.append(f'<text x="{x * CELL_W}" y="{y * CELL_H + CELL_H - 5}" '
                           f'textLength="{CELL_W}" fill="{PALETTE[fg]}">{html.escape(ch)}</text>')
    out.append("</svg>")
    print("\n".join(out))


if __name__ == "__main__":
    main()
