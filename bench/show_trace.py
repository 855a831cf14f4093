"""Reads the game's show trace (DALVO_SHOW_TRACE) from a pipe as its records arrive:
'S' cursor-column cursor-row and 80 x 25 (character, foreground, background) for a shown
screen, 'K' for a wait for a key, 'P' for a look for a key that does not wait for ever."""

import os

from screen_cost import CELLS, Shown

_SHOW_SIZE = 3 + 3 * CELLS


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
            if kind in b"KP":
                records.append((chr(kind), None))
                del self.buffer[:1]
            elif kind == ord("S"):
                if len(self.buffer) < _SHOW_SIZE:
                    break
                shown = Shown(bytes(self.buffer[3:_SHOW_SIZE]), self.buffer[1], self.buffer[2])
                records.append(("S", shown))
                del self.buffer[:_SHOW_SIZE]
            else:
                raise ValueError(f"show trace: unknown record {kind!r}")
        return records

    def close(self):
        os.close(self.descriptor)
