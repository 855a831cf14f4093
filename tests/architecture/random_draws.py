#!/usr/bin/env python3
"""Checks that the game's random draws replay alike with every compiler and library.

A recorded game replays only while every build draws the same numbers in the same order. So
in the game's sources (not the tests') a statement makes at most one draw of the generator
(`Random(game, n)`): two in one expression, or in the arguments of one call, come in the
order the compiler chooses, which GCC and Clang choose differently. And nothing is taken
from the standard library's distributions, shuffles or rand(), whose results the library
chooses: the generator's own Draw, by rejection, is the only way to a number.
"""
import re
import sys
from pathlib import Path

ROOT = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[2]
ROOMS = ["state", "console", "dice", "scorecard", "highscores", "screens", "flow", "record",
         "strategy"]
DRAW = re.compile(r"\bRandom\s*\(")
LIBRARY_CHANCE = re.compile(
    r"\bstd::(\w+_distribution|shuffle|random_shuffle|sample|random_device)\b"
    r"|(?<![\w.:>])(rand|srand|random)\s*\(")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
STRING = re.compile(r'"(?:\\.|[^"\\])*"')
# Where the draw itself is defined.
DEFINITION = "state/game.h"

failures = []
for room in ROOMS:
    for path in sorted((ROOT / room).rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        name = path.relative_to(ROOT).as_posix()
        text = STRING.sub('""', COMMENT.sub("", path.read_text(encoding="utf-8")))
        for match in LIBRARY_CHANCE.finditer(text):
            line = text.count("\n", 0, match.start()) + 1
            what = match.group(1) or match.group(2)
            failures.append(f"{name}:{line}: {what} takes chance from the library")
        if name == DEFINITION:
            continue
        offset = 0
        for statement in re.split(r"[;{}]", text):
            draws = len(DRAW.findall(statement))
            if draws > 1:
                line = text.count("\n", 0, text.find(statement, offset)) + 1
                failures.append(f"{name}:{line}: {draws} draws in one statement")
            offset += len(statement) + 1

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
