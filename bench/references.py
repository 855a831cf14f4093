"""The reference programs, compiled here from bench/references/ for every run: C programs for
a first byte, a beat, a busy processor, and curses programs that replay the game's screens
and idle as the game does. Those that cannot be built are missing from the result."""

import os
import shlex
import shutil
import signal
import subprocess
import time

SOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "references")
PROGRAMS = {
    "first_byte": ("first_byte.c", False),
    "beat": ("beat.c", False),
    "busy": ("busy.c", False),
    "curses_idle": ("curses_idle.c", True),
    "curses_replay": ("curses_replay.c", True),
}


def _curses_flags():
    if shutil.which("pkg-config"):
        found = subprocess.run(["pkg-config", "--cflags", "--libs", "ncursesw"],
                               capture_output=True, text=True)
        if found.returncode == 0:
            return shlex.split(found.stdout)
    return ["-lncursesw"]


def _compiled(command):
    """Runs the compiler `command` in a process group of its own; True when it succeeded.
    Stopped part-way (SIGTERM, Ctrl-C), it ends the whole group before it goes on: the
    compiler's own children (the assembler, the linker) would otherwise write into the work
    directory while it is being removed."""
    compiler = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True)
    try:
        return compiler.wait() == 0
    except BaseException:
        try:
            os.killpg(compiler.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        compiler.wait()
        # Its children are gone once the group is empty.
        for _ in range(200):
            try:
                os.killpg(compiler.pid, 0)
            except ProcessLookupError:
                break
            time.sleep(0.01)
        raise


def build(work, replay_screens):
    """Compiles the references into `work`; returns {name: path} of those built. The curses
    replay takes its glyphs from the game's table (`replay_screens --glyphs`)."""
    built = {}
    if shutil.which("cc") is None:
        return built
    if os.path.exists(replay_screens):
        glyphs = subprocess.run([replay_screens, "--glyphs"], check=True, capture_output=True,
                                text=True).stdout
        with open(os.path.join(work, "glyphs.h"), "w") as header:
            header.write(glyphs)
    for name, (source, curses) in PROGRAMS.items():
        if name == "curses_replay" and not os.path.exists(os.path.join(work, "glyphs.h")):
            continue
        binary = os.path.join(work, name)
        command = ["cc", "-O2", "-I", work, "-o", binary,
                   os.path.join(SOURCES, source)] + (_curses_flags() if curses else [])
        if _compiled(command):
            built[name] = binary
    return built
