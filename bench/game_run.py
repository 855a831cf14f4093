"""One whole game of the real program in a pseudo-terminal, played by the scripted player,
with what the benchmark needs recorded: the output's arrival, the shown screens, the keys,
the processor time at the idle moments, the peak memory."""

import os
import select
import signal
import time
from dataclasses import dataclass, field

from player import ScriptedPlayer, shows
from pty_session import PtyProgram, cpu_seconds, stat_cpu_seconds
from show_trace import TraceReader

MENU_IDLE_SECONDS = 10.0
THINK_SECONDS = 0.002  # the player's pause before each key
STALL_SECONDS = 30.0  # no event for this long: the game is stuck


@dataclass
class CpuSpan:
    wall: float = 0.0
    cpu: float = 0.0
    stat_cpu: float = 0.0  # the same from /proc/PID/stat, in whole ticks


@dataclass
class GameRun:
    program: PtyProgram = None
    events: list = field(default_factory=list)  # (kind, time, detail): 'S', 'K', 'P' or 'key'
    title_idle: CpuSpan = None
    menu_idle: CpuSpan = None
    peak_kib_before_quit: int = 0  # VmHWM
    status: int = None

    def shows(self):
        return [detail for kind, _, detail in self.events if kind == "S"]


class _Sample:
    def __init__(self, pid):
        self.wall = time.monotonic()
        self.cpu = cpu_seconds(pid)
        self.stat_cpu = stat_cpu_seconds(pid)

    def span_to(self, end):
        return CpuSpan(end.wall - self.wall, end.cpu - self.cpu, end.stat_cpu - self.stat_cpu)


def _peak_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def play_game(binary, env, cwd, players, seed):
    trace_path = os.path.join(cwd, "show-trace.fifo")
    trace = TraceReader(trace_path)
    program = PtyProgram([binary], dict(env, DALVO_SHOW_TRACE=trace_path), cwd)
    run = GameRun(program=program)
    player = ScriptedPlayer(players, seed)
    pending = None  # (due time, keys, meaning) of the next key
    title_start = None
    menu_start = None
    last_shown = None
    polled = False  # the last key answered a look that does not wait
    last_event = time.monotonic()
    try:
        while not program.closed:
            timeout = STALL_SECONDS if pending is None else pending[0] - time.monotonic()
            select.select([program.master, trace.descriptor], [], [], max(0.0, timeout))
            program.read_available()
            now = time.monotonic()
            for kind, shown in trace.read():
                last_event = now
                run.events.append((kind, now, shown))
                if kind == "S":
                    last_shown = shown
                if kind == "S" and title_start is None:
                    title_start = _Sample(program.pid)  # the title waits its 6 s now
                elif kind == "S" and run.title_idle is None and shows(
                    shown, 28, 25, "<Press any Key to Begin>"
                ):
                    run.title_idle = title_start.span_to(_Sample(program.pid))
                elif kind == "P" and polled:
                    continue  # the key typed at the first look is on its way
                elif kind in "KP":
                    polled = kind == "P"
                    keys, meaning = player.respond(last_shown)
                    think = THINK_SECONDS
                    if meaning == "menu" and menu_start is None:
                        menu_start = _Sample(program.pid)
                        think = MENU_IDLE_SECONDS
                    pending = (now + think, keys, meaning)
            if pending is not None and time.monotonic() >= pending[0]:
                _, keys, meaning = pending
                pending = None
                if meaning == "menu" and run.menu_idle is None:
                    run.menu_idle = menu_start.span_to(_Sample(program.pid))
                if meaning == "quit":
                    run.peak_kib_before_quit = _peak_kib(program.pid)
                run.events.append(("key", time.monotonic(), meaning))
                program.send(keys)
                last_event = time.monotonic()
            elif pending is None and now - last_event > STALL_SECONDS:
                raise RuntimeError("the game showed nothing and waited for nothing for 30 s")
    except BaseException:
        os.kill(program.pid, signal.SIGKILL)
        raise
    finally:
        trace.close()
    # Not the child's ru_maxrss: it counts this process's memory from before the exec.
    run.status, _ = program.finish()
    return run


def start_to_title(binary, env, cwd, quiet=0.3):
    """Seconds from the fork to the last byte of the first screen, and that screen's bytes;
    the game is then ended. The first screen is the output up to `quiet` seconds of silence."""
    program = PtyProgram([binary], env, cwd)
    while not program.chunks and not program.closed:
        program.wait_output(5.0)
    while not program.closed:
        before = len(program.chunks)
        program.wait_output(quiet)
        if len(program.chunks) == before:
            break
    last_arrival = program.chunks[-1][0] if program.chunks else float("nan")
    first_screen = bytes(program.output)
    os.kill(program.pid, signal.SIGTERM)
    program.finish()
    return last_arrival - program.started, first_screen
