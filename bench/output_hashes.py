"""Whether two builds write the same bytes to the terminal, for a change of structure.

    python3 bench/output_hashes.py BUILD_BEFORE BUILD_AFTER

One two-player game of BUILD_BEFORE is played by the scripted player and its changing
screens recorded. Both builds' `bench/replay_screens` then show those screens on their own
terminal device, in every terminal type, colour setting, locale and window size, and each
build plays a one-player game in each terminal type, colour setting and locale. Printed: how
many runs differ, in the bytes of the screens, of the start and of the end, and in the set
of screens a whole game showed (the count of a blinking prompt's frames depends on time, so
the screens are compared as a set). Exits with 1 when any screen's bytes differ.
"""

import hashlib
import os
import select
import sys
import tempfile
from multiprocessing import Pool

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_run  # noqa: E402
import replay  # noqa: E402
from pty_session import PtyProgram  # noqa: E402

TERMS = ["tmux-256color", "xterm-256color", "xterm", "screen", "linux", "vt100"]
COLOURS = {"plain": {}, "truecolor": {"COLORTERM": "truecolor"}, "nocolor": {"NO_COLOR": "1"},
           "palette": {"DALVO_PALETTE": "terminal"}}
LOCALES = ["C.UTF-8", "C"]
SIZES = [(80, 25), (80, 24), (100, 30)]
SCREEN_BYTES = 2 + 80 * 25 * 3


def environment(term, colour, locale, cwd):
    return {"PATH": "/usr/bin:/bin", "HOME": cwd, "TERM": term, "LC_ALL": locale,
            "ESCDELAY": "25", "DALVO_SOUND": "off", **COLOURS[colour]}


def digest(data):
    return hashlib.sha256(data).hexdigest()[:16]


def replayed(job):
    """The digests of the start, the screens and the end of one replay."""
    build, screens, term, colour, locale, (columns, rows) = job
    count = os.path.getsize(screens) // SCREEN_BYTES
    with tempfile.TemporaryDirectory() as cwd:
        notify_read, notify_write = os.pipe()
        go_read, go_write = os.pipe()
        program = PtyProgram([os.path.join(build, "bench", "replay_screens"), screens],
                             environment(term, colour, locale, cwd), cwd, columns, rows,
                             descriptors={3: notify_write, 4: go_read})
        os.close(notify_write)
        os.close(go_read)

        def await_word():
            while True:
                ready, _, _ = select.select([program.master, notify_read], [], [], 30)
                if not ready:
                    raise RuntimeError("replay_screens stalled")
                program.read_available()
                if notify_read in ready:
                    if os.read(notify_read, 1) == b"":
                        raise RuntimeError("replay_screens ended before its last screen")
                    program.read_available()
                    return

        await_word()
        first = len(program.output)
        for _ in range(count):
            os.write(go_write, b"g")
            await_word()
        last = len(program.output)
        os.write(go_write, b"g")
        program.finish()
        os.close(notify_read)
        os.close(go_write)
        output = bytes(program.output)
    return {"start": digest(output[:first]), "screens": digest(output[first:last]),
            "end": digest(output[last:])}


def played(job):
    build, term, colour, locale = job
    with tempfile.TemporaryDirectory() as cwd:
        env = dict(environment(term, colour, locale, cwd), DALVO_SHOW_TRACE_SPEED="50")
        run = game_run.play_game(os.path.join(build, "triple-dalvo"), env, cwd, 1, 7, pauses={})
    return {"shown": digest("".join(sorted({repr(shown) for shown in run.shows()})).encode())}


def main():
    before, after = (os.path.abspath(path) for path in sys.argv[1:3])
    with tempfile.TemporaryDirectory() as work:
        screens = os.path.join(work, "screens")
        with tempfile.TemporaryDirectory() as cwd:
            run = game_run.play_game(os.path.join(before, "triple-dalvo"),
                                     environment("xterm-256color", "plain", "C.UTF-8", cwd),
                                     cwd, 2, 7, pauses={})
        replay.write_screens(screens, replay.changing_shows(run.events))
        replays = [(t, c, l, s) for t in TERMS for c in COLOURS for l in LOCALES for s in SIZES]
        games = [(t, c, l) for t in TERMS for c in COLOURS for l in LOCALES]
        with Pool(4) as pool:
            results = {}
            for build in (before, after):
                results[build] = (pool.map(replayed, [(build, screens, *job) for job in replays])
                                  + pool.map(played, [(build, *job) for job in games]))
    names = [" ".join(map(str, job)) for job in replays + games]
    differing = {}
    for name, old, new in zip(names, results[before], results[after]):
        for part in old:
            if old[part] != new[part]:
                differing.setdefault(part, []).append(name)
    print(f"{len(replays)} replays of the screens of a game, {len(games)} whole games")
    for part in ("screens", "start", "end", "shown"):
        where = differing.get(part, [])
        print(f"{part}: {len(where)} differ" + (f", e.g. {where[0]}" if where else ""))
    return 1 if differing.get("screens") or differing.get("shown") else 0


if __name__ == "__main__":
    sys.exit(main())
