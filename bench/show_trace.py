"""Reads the game's show trace (DALVO_SHOW_TRACE) from a pipe as its records arrive: a
shown screen (its cursor's column and row, then 80 x 25 of character, foreground,
background), a wait for a key, a look for a key that does not wait for ever. The records'
kinds and sizes are read from terminal/show_trace_record.h, where the game has them."""

import os
import re
from pathlib import Path

from screen_cost import CELLS, Shown

RECORD_HEADER = Path(__file__).resolve().parent.parent / "terminal" / "show_trace_record.h"


def _record_constants(path=RECORD_HEADER):
    """The header's `inline constexpr TYPE kName = VALUE;` of a character or a number."""
    found = {}
    for name, character, number in re.findall(
            r"inline constexpr [\w:]+ (k\w+) = (?:'(.)'|(\d+));", path.read_text()):
        found[name] = character.encode() if character else int(number)
    return found


_RECORD = _record_constants()
SHOWN, KEY_WAIT, KEY_LOOK = _RECORD["kShown"], _RECORD["kKeyWait"], _RECORD["kKeyLook"]
_CURSOR_BYTES = _RECORD["kShownCursorBytes"]
_SHOW_SIZE = 1 + _CURSOR_BYTES + _RECORD["kShownCellBytes"] * CELLS


class TraceReader:
    def __init__(self, path):
        os.mkfifo(path, 0o600)
        # Opened before the game starts, so that the game's open for writing does not wait;
        # for reading and writing, so that the pipe never reads as ended (and never wakes a
        # select) while the game has not opened it yet.
        self.descriptor = os.open(path, os.O_RDWR | os.O_NONBLOCK)
        self.buffer = bytearray()

    def read(self):
        """The records complete so far: ('S', Shown), ('K', None) or ('P', None)."""
        while True:
            try:
                data = os.read(self.descriptor, 1 << 16)
            except BlockingIOError:
                break
            if not data:
                break
            self.buffer += data
        records = []
        while self.buffer:
            kind = self.buffer[0]
            if kind in KEY_WAIT + KEY_LOOK:
                records.append((chr(kind), None))
                del self.buffer[:1]
            elif kind == SHOWN[0]:
                if len(self.buffer) < _SHOW_SIZE:
                    break
                cells = bytes(self.buffer[1 + _CURSOR_BYTES:_SHOW_SIZE])
                shown = Shown(cells, self.buffer[1], self.buffer[2])
                records.append((SHOWN.decode(), shown))
                del self.buffer[:_SHOW_SIZE]
            else:
                raise ValueError(f"show trace: unknown record {kind!r}")
        return records

    def close(self):
        os.close(self.descriptor)
