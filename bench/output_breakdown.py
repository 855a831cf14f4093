"""Where the bytes to the terminal go: the output replayed on a small model of the terminal,
to tell the glyphs that changed a cell from those that wrote a cell again as it was, and to
count colour changes, cursor moves and the attribute reset after each update.

Understands what ncurses sends to xterm-256color: cursor placement and moves, erasing,
colours (SGR); anything else is counted as other.
"""

import re
from collections import Counter

ROWS, COLUMNS = 25, 80

# What ncurses sends at the end of every update to leave the terminal in normal colours.
RESET = b"\x1b(B\x1b[m\x1b[39;49m\x1b[37m\x1b[40m"
_RESET_MARK = b"\x1b[999m"  # stands for RESET in the replay, which counts it apart

_TOKEN = re.compile(
    rb"(?P<sgr>(?:\x1b\[[0-9;]*m)+)"
    rb"|\x1b\[(?P<params>[0-9;]*)(?P<final>[A-Za-z@])"
    rb"|(?P<control>[\x00-\x1a\x1c-\x1f])"
    rb"|(?P<text>[^\x00-\x1f]+)"
    rb"|(?P<other>\x1b[()*+].|\x1b[^\[]|\x1b\[[^A-Za-z@]*[A-Za-z@])"
)


def breakdown(output):
    counts = Counter()
    counts["resets"] = output.count(RESET)
    counts["reset bytes"] = counts["resets"] * len(RESET)
    screen = [[None] * COLUMNS for _ in range(ROWS)]
    row = column = 0
    pen = (39, 49)
    for token in _TOKEN.finditer(output.replace(RESET, _RESET_MARK)):
        kind = token.lastgroup if token.lastgroup != "final" else "params"
        data = token.group(0)
        if kind == "sgr" and data == _RESET_MARK:
            pen = (37, 40)
        elif kind == "sgr":
            counts["colour changes"] += 1
            counts["colour bytes"] += len(data)
            for number in re.findall(rb"\d+|(?<=\[)(?=m)", data):
                code = int(number or 0)
                if code == 0:
                    pen = (39, 49)
                elif 30 <= code <= 39 or 90 <= code <= 97:
                    pen = (code, pen[1])
                elif 40 <= code <= 49:
                    pen = (pen[0], code)
        elif kind == "params":
            final = token.group("final")
            numbers = [int(n) if n else 0 for n in token.group("params").split(b";")]
            first = numbers[0] or 1
            if final in b"HfdGABCD":
                counts["move bytes"] += len(data)
                if final in b"Hf":
                    row = first - 1
                    column = (numbers[1] if len(numbers) > 1 and numbers[1] else 1) - 1
                elif final == b"d":
                    row = first - 1
                elif final == b"G":
                    column = first - 1
                else:
                    step = {b"A": (-1, 0), b"B": (1, 0), b"C": (0, 1), b"D": (0, -1)}[final]
                    row, column = row + step[0] * first, column + step[1] * first
            elif final in b"KXJ":
                counts["erase bytes"] += len(data)
                if final == b"X":
                    span = range(column, min(COLUMNS, column + first))
                elif final == b"K":
                    span = {0: range(column, COLUMNS), 1: range(column + 1), 2: range(COLUMNS)}[
                        numbers[0]
                    ]
                else:
                    span = range(COLUMNS)
                for rows in range(ROWS) if final == b"J" else [row]:
                    if 0 <= rows < ROWS:
                        for x in span:
                            screen[rows][x] = (" ", pen)
            else:
                counts["other bytes"] += len(data)
        elif kind == "control":
            counts["move bytes"] += 1
            if data == b"\b":
                column -= 1
            elif data == b"\r":
                column = 0
            elif data == b"\n":
                row += 1
            else:
                counts["move bytes"] -= 1
                counts["other bytes"] += 1
        elif kind == "text":
            for glyph in data.decode("utf-8", "replace"):
                size = len(glyph.encode("utf-8"))
                if 0 <= row < ROWS and 0 <= column < COLUMNS:
                    same = screen[row][column] == (glyph, pen)
                    counts["rewritten cells" if same else "written cells"] += 1
                    counts["rewritten glyph bytes" if same else "glyph bytes"] += size
                    screen[row][column] = (glyph, pen)
                column = min(column + 1, COLUMNS - 1)
        else:
            counts["other bytes"] += len(data)
    return counts


def explain(output):
    """Lines that say where the bytes went."""
    c = breakdown(output)
    return [
        f"{c['reset bytes']} B: the attribute reset after each of {c['resets']} updates "
        f"({len(RESET)} B each)",
        f"{c['colour bytes']} B: {c['colour changes']} colour changes besides",
        f"{c['glyph bytes']} B: glyphs of {c['written cells']} cells written",
        f"{c['rewritten glyph bytes']} B: glyphs of {c['rewritten cells']} cells written "
        "again unchanged",
        f"{c['move bytes']} B: cursor moves; {c['erase bytes']} B: erasing; "
        f"{c['other bytes']} B: other",
    ]
