"""What it costs, in bytes, to bring a terminal from one shown screen to the next.

The reference for the game's output: a terminal of type xterm-256color in UTF-8 that shows
`before` is made to show `after` by redrawing only the cells that differ. Per row, each run
of changed cells costs
  - a cursor placement, ESC [ row ; column H (ESC [ row H in column 1, ESC [ H at the top
    left), unless the cursor already stands there; between two runs on one row the cheaper
    of that, a cursor-forward ESC [ n C, or rewriting the unchanged cells between them when
    they need no colour change;
  - a colour change wherever a cell's colours differ from the last ones set: ESC [ 3x m or
    ESC [ 4x m when only one of them changes (5 bytes; 9x for a bright foreground), both
    in one ESC [ 3x ; 4x m (8 bytes);
  - the UTF-8 bytes of each cell's glyph.
After the cells, the cursor is placed where the screen's cursor stands, unless it is there.
Erasing sequences are not used, so a terminal program that clears or erases lines can go
below this reference after a screen is cleared; it cannot go below it for small changes.
"""

from dataclasses import dataclass

COLUMNS = 80
ROWS = 25
CELLS = COLUMNS * ROWS

# The game's code page 437 glyphs: 0x00 as a space, 0x01-0x1F and 0x7F as symbols, the
# upper half as in Python's cp437 codec.
_LOW_UTF8_LENGTH = [1] + [3] * 31
_LOW_UTF8_LENGTH[0x14] = 2  # pilcrow U+00B6
_LOW_UTF8_LENGTH[0x15] = 2  # section sign U+00A7


def _glyph_length(byte):
    if byte < 0x20:
        return _LOW_UTF8_LENGTH[byte]
    if byte == 0x7F:
        return 3  # house U+2302
    if byte < 0x80:
        return 1
    return len(bytes([byte]).decode("cp437").encode("utf-8"))


GLYPH_LENGTH = [_glyph_length(byte) for byte in range(256)]


@dataclass(frozen=True)
class Shown:
    """One shown screen: 2000 cells of (character, foreground, background), the cursor."""

    cells: bytes  # 3 bytes per cell, row by row
    cursor_column: int
    cursor_row: int

    def cell(self, index):
        return self.cells[3 * index : 3 * index + 3]


# The terminal before the first screen: cleared, white on black.
BLANK = Shown(bytes([32, 7, 0]) * CELLS, 1, 1)


def _digits(number):
    return len(str(number))


def placement_cost(column, row):
    if column == 1:
        return 3 if row == 1 else 3 + _digits(row)
    return 4 + _digits(row) + _digits(column)


def forward_cost(count):
    return 3 if count == 1 else 3 + _digits(count)


def colour_cost(pen, foreground, background):
    if pen is None or (pen[0] != foreground and pen[1] != background):
        return 8
    if pen[0] != foreground or pen[1] != background:
        return 5
    return 0


def update_cost(before, after, everything=False):
    """Bytes to turn the terminal from `before` into `after`; `everything`: redraw all cells."""
    total = 0
    pen = None  # colours last set; unknown at the start of a show
    cursor = None  # (column, row) of the terminal's cursor, when known
    for row in range(1, ROWS + 1):
        start = (row - 1) * COLUMNS * 3
        if not everything and before.cells[start : start + 3 * COLUMNS] == after.cells[
            start : start + 3 * COLUMNS
        ]:
            continue
        for column in range(1, COLUMNS + 1):
            index = (row - 1) * COLUMNS + column - 1
            if not everything and before.cell(index) == after.cell(index):
                continue
            # A changed cell: get there.
            if cursor != (column, row):
                cost = placement_cost(column, row)
                if cursor is not None and cursor[1] == row and cursor[0] < column:
                    cost = min(cost, forward_cost(column - cursor[0]))
                    rewrite = _rewrite_cost(after, row, cursor[0], column, pen)
                    if rewrite is not None:
                        cost = min(cost, rewrite)
                total += cost
            character, foreground, background = after.cell(index)
            total += colour_cost(pen, foreground, background)
            pen = (foreground, background)
            total += GLYPH_LENGTH[character]
            # Behind the last column the cursor's place depends on the terminal: place it anew.
            cursor = (column + 1, row) if column < COLUMNS else None
    if cursor != (after.cursor_column, after.cursor_row):
        total += placement_cost(after.cursor_column, after.cursor_row)
    return total


def _rewrite_cost(after, row, first, end, pen):
    """Bytes to write the cells of `row` from `first` up to `end` again, if all have `pen`."""
    cost = 0
    for column in range(first, end):
        character, foreground, background = after.cell((row - 1) * COLUMNS + column - 1)
        if pen is None or (foreground, background) != pen:
            return None
        cost += GLYPH_LENGTH[character]
    return cost


def changed_cells(before, after):
    return sum(1 for index in range(CELLS) if before.cell(index) != after.cell(index))
