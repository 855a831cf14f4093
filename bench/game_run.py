"""One whole game of the real program in a pseudo-terminal, played by the scripted player,
with what the benchmark needs recorded: the output's arrival, the shown screens, the keys,
the processor time and wake-ups at the idle moments, the peak memory, the processor time of
the whole game."""

import os
import select
import signal
import time
from dataclasses import dataclass, field

from player import ScriptedPlayer, shows
from pty_session import (PtyProgram, cpu_seconds, peak_kib, stat_cpu_seconds, thread_cpu_seconds,
                         wakeups, write_calls)
from show_trace import TraceReader

THINK_SECONDS = 0.002  # the player's pause before each key
STALL_SECONDS = 30.0  # no event for this long: the game is stuck
MIDGAME_ROLL = 20  # the player thinks before this throw of the game, mid-game
# The player's long pauses, where the game's idle cost is measured: at the first menu, before
# the throw above, and at the blinking player count question.
PAUSES = {"menu": 5.5, "midgame": 3.5, "count": 3.5}
# Each is measured from this long after it began, when the game has settled: the sound of the
# last throw has ended, the blinking has begun.
SETTLE_SECONDS = 0.5
# The traced game's time of day: its dice are the same in every run.
TIME_OF_DAY = "12:34:56.78"


@dataclass
class CpuSpan:
    wall: float = 0.0
    cpu: float = 0.0
    stat_cpu: float = 0.0  # the same from /proc/PID/stat, in whole ticks
    wakeups: int = 0


@dataclass
class GameRun:
    program: PtyProgram = None
    events: list = field(default_factory=list)  # (kind, time, detail): 'S', 'K', 'P' or 'key'
    title_idle: CpuSpan = None
    idle: dict = field(default_factory=dict)  # CpuSpan of each long pause
    peak_kib_before_quit: int = 0  # VmHWM
    status: int = None
    cpu: float = 0.0  # processor time of the whole game, all threads, in seconds
    thread_cpu: dict = field(default_factory=dict)  # seconds of each thread, by name, before quit
    # Before the quit key: the game's write calls, and how many of them were the trace's (one
    # a record), which leaves those to the terminal.
    write_calls_before_quit: int = 0
    trace_records_before_quit: int = 0
    companions: list = field(default_factory=list)  # PtyProgram of each companion

    def shows(self):
        return [detail for kind, _, detail in self.events if kind == "S"]


class _Sample:
    def __init__(self, pid):
        self.wall = time.monotonic()
        self.cpu = cpu_seconds(pid)
        self.stat_cpu = stat_cpu_seconds(pid)
        self.wakeups = wakeups(pid)

    def span_to(self, end):
        return CpuSpan(end.wall - self.wall, end.cpu - self.cpu, end.stat_cpu - self.stat_cpu,
                       end.wakeups - self.wakeups)


def play_game(binary, env, cwd, players, seed, pauses=PAUSES, companions=()):
    """Plays one game; `pauses` maps 'menu', 'midgame' and 'count' to the seconds the player
    thinks there. `companions` are programs started with the game, in terminals of their own,
    whose output is timed as the game's is, at the same moments; those still running at the
    end are ended."""
    trace_path = os.path.join(cwd, "show-trace.fifo")
    trace = TraceReader(trace_path)
    env = dict(env, DALVO_SHOW_TRACE=trace_path, DALVO_SHOW_TRACE_TIME=TIME_OF_DAY)
    program = PtyProgram([binary], env, cwd)
    run = GameRun(program=program)
    run.companions = [PtyProgram(argv, env, cwd) for argv in companions]
    player = ScriptedPlayer(players, seed)
    pending = None  # (due time, keys, meaning, pause) of the next key
    pause_start = None
    settled = None  # when to take the sample that begins the pause's span
    title_start = None
    last_shown = None
    rolls = 0
    polled = False  # the last key answered a look that does not wait
    last_event = time.monotonic()
    try:
        while not program.closed:
            timeout = STALL_SECONDS if pending is None else pending[0] - time.monotonic()
            if settled is not None:
                timeout = min(timeout, settled - time.monotonic())
            watched = [program.master, trace.descriptor]
            watched += [other.master for other in run.companions if not other.closed]
            select.select(watched, [], [], max(0.0, timeout))
            program.read_available()
            for other in run.companions:
                other.read_available()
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
                    rolls += meaning == "roll"
                    pause = {"menu": "menu", "count": "count"}.get(meaning)
                    if meaning == "roll" and rolls == MIDGAME_ROLL:
                        pause = "midgame"
                    if pause in run.idle or pause not in pauses:
                        pause = None  # only the first of each
                    think = pauses[pause] if pause else THINK_SECONDS
                    if pause:
                        settled = now + SETTLE_SECONDS
                    pending = (now + think, keys, meaning, pause)
            if settled is not None and time.monotonic() >= settled:
                pause_start = _Sample(program.pid)
                settled = None
            if pending is not None and time.monotonic() >= pending[0]:
                _, keys, meaning, pause = pending
                pending = None
                if pause:
                    run.idle[pause] = pause_start.span_to(_Sample(program.pid))
                if meaning == "quit":
                    run.peak_kib_before_quit = peak_kib(program.pid)
                    run.thread_cpu = thread_cpu_seconds(program.pid)
                    run.write_calls_before_quit = write_calls(program.pid)
                    run.trace_records_before_quit = sum(
                        1 for kind, _, _ in run.events if kind in "SKP")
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
        for other in run.companions:
            if not other.closed:
                os.kill(other.pid, signal.SIGTERM)
            other.finish()
    run.status, usage = program.finish()
    run.cpu = usage.ru_utime + usage.ru_stime
    return run


def start_to_title(binary, env, cwd, quiet=0.1, columns=80, rows=25, timeout=30.0):
    """Seconds from the start to the last byte of the whole title (its last line names the
    score file; the bytes up to `quiet` seconds of silence after it), that output, and the
    peak memory then; the game is then ended."""
    program = PtyProgram([binary], env, cwd, columns, rows)
    deadline = time.monotonic() + timeout
    while b"3dviscor.dat" not in program.output and not program.closed:
        if time.monotonic() > deadline:
            raise RuntimeError("the title did not come")
        program.wait_output(1.0)
    while not program.closed:
        before = len(program.chunks)
        program.wait_output(quiet)
        if len(program.chunks) == before:
            break
    last_arrival = program.chunks[-1][0] if program.chunks else float("nan")
    first_screen = bytes(program.output)
    peak = peak_kib(program.pid)
    os.kill(program.pid, signal.SIGTERM)
    program.finish()
    return last_arrival - program.started, first_screen, peak
