#!/usr/bin/env python3
"""Checks the include rule of docs/architecture.md against the sources.

The allowed edges between folders are read from the block under "What may include what" in
docs/architecture.md, so the notes and the rule cannot drift apart. Fails when a file
includes a folder its own may not, when a platform header (curses, terminfo, ALSA, signals,
the terminal's line settings) is included outside the room that owns it, when the allowed
edges themselves form a circle, or when files include each other in a circle.
"""
import re
import sys
from pathlib import Path

ROOT = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[2]
NOTES = ROOT / "docs" / "architecture.md"
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)

# System headers only the platform rooms may use: the rest of the game knows no terminal,
# no sound device and no signals.
PLATFORM_HEADERS = {
    "terminal": re.compile(r"^(n?curses[w]?/)?(curses|ncurses|term|termios|langinfo)\.h$"),
    "sound": re.compile(r"^alsa/"),
    "speech": re.compile(r"^(speech-dispatcher/)?libspeechd\.h$"),
}
SIGNAL_HEADERS = re.compile(r"^(csignal|signal\.h|poll\.h|sys/ioctl\.h)$")
SIGNAL_ROOMS = {"terminal", "sound", "speech"}
# The score file's inode flags (chattr's) are read and set by ioctl, on that file alone.
IOCTL_FILE = "highscores/copy_keeps_everything.cpp"


def allowed_edges():
    text = NOTES.read_text()
    section = text.split("## What may include what", 1)
    if len(section) < 2:
        sys.exit(f"{NOTES}: no section 'What may include what'")
    block = re.search(r"```\n(.*?)```", section[1], re.S)
    if not block:
        sys.exit(f"{NOTES}: the section 'What may include what' has no ``` block")
    edges = {}
    for line in block.group(1).splitlines():
        if not line.strip():
            continue
        folder, _, targets = line.partition(":")
        edges[folder.strip()] = set(targets.split())
    return edges


def find_circle(graph):
    """One circle of the graph as a list of nodes, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == "open":
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def main():
    edges = allowed_edges()
    faults = []
    circle = find_circle(edges)
    if circle:
        faults.append("the allowed edges form a circle: " + " -> ".join(circle))

    modules = {}  # "folder/name" (a .h and its .cpp together) -> modules it includes
    for folder in edges:
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            relative = path.relative_to(ROOT).as_posix()
            module = relative.rsplit(".", 1)[0]
            modules.setdefault(module, set())
            for kind, name in INCLUDE.findall(path.read_text()):
                if kind == '"':
                    target = name.split("/", 1)[0]
                    if target != folder and target not in edges[folder]:
                        faults.append(f"{relative}: includes {name}, but {folder}/ may not "
                                      f"include {target}/")
                    target_module = name.rsplit(".", 1)[0]
                    if target_module != module:
                        modules[module].add(target_module)
                    continue
                for room, pattern in PLATFORM_HEADERS.items():
                    if pattern.search(name) and folder != room:
                        faults.append(f"{relative}: includes <{name}>, which only {room}/ may")
                if (SIGNAL_HEADERS.search(name) and folder not in SIGNAL_ROOMS and
                        not (name == "sys/ioctl.h" and relative == IOCTL_FILE)):
                    faults.append(f"{relative}: includes <{name}>, which only the platform's "
                                  "terminal/ and sound/ may")

    circle = find_circle(modules)
    if circle:
        faults.append("files include each other in a circle: " + " -> ".join(circle))

    for fault in faults:
        print(fault)
    print(f"{len(modules)} files' includes checked against {len(edges)} folders' rules: "
          f"{'no fault' if not faults else f'{len(faults)} faults'}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
