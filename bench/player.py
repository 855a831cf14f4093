"""A scripted player for the real game: at every wait for a key it reads the shown screen,
as a person would, and types one key, as the terminal sends it.

It plays one game and quits: at turn t every player puts the roll into cell t of the card,
so no cell is ever refused and no five of a kind earns a wildcard; now and then it throws
one die again.

Each key comes with what it does, for the benchmark to tell the screens apart: 'menu' (the
first choice at the menu), 'quit', 'count' (the number of players), 'roll' (a key that
throws dice), 'arrow' (moves the highlight on the card), 'place' (puts the roll on the card),
'next' (the next player's turn), 'keep' (no die thrown again) or 'key'.
"""

import random

from screen_cost import COLUMNS

ENTER = b"\r"
DOWN = b"\x1bOB"  # the cursor keys in the keypad mode the game turns on
UP = b"\x1bOA"
CELLS = 39


def text_at(screen, column, row, length):
    start = (row - 1) * COLUMNS + column - 1
    return bytes(screen.cells[3 * (start + i)] for i in range(length)).decode("latin-1")


def shows(screen, column, row, text):
    return text_at(screen, column, row, len(text)) == text


def dump(screen):
    return "\n".join(text_at(screen, 1, row, COLUMNS) for row in range(1, 26))


class ConfusedPlayer(Exception):
    pass


class ScriptedPlayer:
    def __init__(self, players, seed=1, reroll_percent=5, names=("Ann", "Bo", "Cy", "Di")):
        self.players = players
        self.names = names
        self.reroll_percent = reroll_percent
        self.random = random.Random(seed)
        self.plan = []  # (key, what it does) of a move begun, one per wait
        self.games_finished = 0
        self.placed = set()  # (name row text, turn) of placements made

    def respond(self, screen):
        """The next key for `screen`, and what it does."""
        if self.plan:
            return self.plan.pop(0)
        if "    Press any key to continue." in text_at(screen, 1, 6, COLUMNS):
            self.games_finished += 1
            return ENTER, "key"
        if shows(screen, 28, 25, "<Press any Key to Begin>"):
            return b" ", "key"
        if shows(screen, 10, 4, "Enter the number of your choice:") and screen.cursor_column == 42:
            return (b"2", "menu") if self.games_finished == 0 else (b"0", "quit")
        if shows(screen, 10, 10, "How many Players ") and screen.cursor_row == 10:
            return str(self.players).encode(), "count"
        if shows(screen, 10, screen.cursor_row, "Enter the name of player #"):
            player = int(text_at(screen, 36, screen.cursor_row, 1))
            self.plan = [(bytes([c]), "key") for c in self.names[player - 1].encode()]
            self.plan.append((ENTER, "key"))
            return self.plan.pop(0)
        if shows(screen, 8, 16, "Roll the Dice"):
            return ENTER, "roll"
        if shows(screen, 6, 16, "Select Dice to re-roll"):
            if self.random.randrange(100) < self.reroll_percent:
                self.plan = [(ENTER, "roll")]
                return str(self.random.randrange(1, 6)).encode(), "key"
            return ENTER, "keep"
        if shows(screen, 1, 16, "Use arrows to place score, ENTER when done"):
            return self._place(screen)
        if shows(screen, 1, 16, "Press ENTER for the next player."):
            return ENTER, "next"
        if shows(screen, 1, 1, "T H E  T O P  T W E N T Y  S C O R E R S"):
            return ENTER, "key"
        raise ConfusedPlayer("the player cannot read this screen:\n" + dump(screen))

    def _place(self, screen):
        turn = int(text_at(screen, 32, 9, 2))
        placement = (text_at(screen, 1, 6, 34), turn)
        if placement in self.placed:
            raise ConfusedPlayer("cell %d was refused:\n%s" % (turn, dump(screen)))
        self.placed.add(placement)
        # The highlight starts on cell 1; Down follows the cell numbers, Up wraps to 39.
        downs, ups = turn - 1, CELLS + 1 - turn
        self.plan = [(DOWN, "arrow")] * downs if downs <= ups else [(UP, "arrow")] * ups
        self.plan.append((ENTER, "place"))
        return self.plan.pop(0)
