"""The bytes of each kind of screen change, the game's against a curses program's.

The changing screens of the traced game are told apart by what brought them (the key the
player pressed before, or a clear), written to a file, and shown one at a time by two
programs in a pseudo-terminal of the size asked: `replay_screens` on the game's own terminal
device, and the reference, a curses program compiled by the benchmark (curses_replay.c).
Each tells the benchmark when a screen is out and waits for its word to show the next, so
the bytes every screen cost are read from the terminal apart, as a player's terminal
receives them.
"""

import os
import select

from pty_session import PtyProgram
from screen_cost import BLANK, CELLS, COLUMNS, ROWS

KINDS = ("clears", "dice frames", "card updates", "highlights", "other")
# What the shows that follow a key of the player are.
_KIND_OF_KEY = {"roll": "dice frames", "arrow": "highlights", "place": "card updates",
                "next": "card updates", "keep": "card updates"}
REPLAY_STALL_SECONDS = 30.0


def _blank_rows(shown):
    row_bytes = 3 * COLUMNS
    return {row for row in range(ROWS) if all(
        shown.cells[row * row_bytes + 3 * column] in (0, 32) for column in range(COLUMNS))}


def _changed_cells(before, after):
    row_bytes = 3 * COLUMNS
    changed = 0
    for start in range(0, ROWS * row_bytes, row_bytes):
        was, now = before.cells[start:start + row_bytes], after.cells[start:start + row_bytes]
        if was != now:
            changed += sum(1 for at in range(0, row_bytes, 3) if was[at:at + 3] != now[at:at + 3])
    return changed


def _is_clear(before, after):
    """A screen cleared and drawn anew: a quarter of the cells changed, or three rows that
    held something now blank."""
    return (_changed_cells(before, after) >= CELLS // 4
            or len(_blank_rows(after) - _blank_rows(before)) >= 3)


def changing_shows(events):
    """The shows that changed the screen, in order, each with its kind."""
    shows = []
    before = BLANK
    context = "other"
    for kind, _, detail in events:
        if kind == "key":
            context = _KIND_OF_KEY.get(detail, "other")
        elif kind == "S" and detail != before:
            shows.append((detail, "clears" if _is_clear(before, detail) else context))
            before = detail
    return shows


def write_screens(path, shows):
    with open(path, "wb") as out:
        for shown, _ in shows:
            out.write(bytes([shown.cursor_column, shown.cursor_row]) + shown.cells)


def replay(argv, env, cwd, columns, rows, count, on_start=None):
    """Runs a replay program on `count` screens; returns the bytes of its start, of each
    screen and of its end. `on_start` is called with the program's pid once it has started,
    before the first screen."""
    notify_read, notify_write = os.pipe()
    go_read, go_write = os.pipe()
    program = PtyProgram(argv, env, cwd, columns, rows, descriptors={3: notify_write, 4: go_read})
    os.close(notify_write)
    os.close(go_read)

    def await_word():
        while True:
            ready, _, _ = select.select([program.master, notify_read], [], [],
                                        REPLAY_STALL_SECONDS)
            if not ready:
                raise RuntimeError(f"{argv[0]} stalled")
            program.read_available()
            if notify_read in ready:
                if os.read(notify_read, 1) == b"":
                    raise RuntimeError(f"{argv[0]} ended before its last screen")
                # Written before the word, so all there: a read of the terminal waits for
                # what is still on its way in the kernel.
                program.read_available()
                return

    try:
        await_word()
        if on_start:
            on_start(program.pid)
        start = mark = len(program.output)
        costs = []
        for _ in range(count):
            os.write(go_write, b"g")
            await_word()
            costs.append(len(program.output) - mark)
            mark = len(program.output)
        os.write(go_write, b"g")
        program.finish()
    finally:
        os.close(notify_read)
        os.close(go_write)
    return start, costs, len(program.output) - mark


def bytes_by_kind(shows, costs):
    totals = {kind: 0 for kind in KINDS}
    counts = {kind: 0 for kind in KINDS}
    for (_, kind), cost in zip(shows, costs):
        totals[kind] += cost
        counts[kind] += 1
    return totals, counts
