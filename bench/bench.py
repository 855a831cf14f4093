#!/usr/bin/env python3
"""The game's cost, measured on the real program in a pseudo-terminal: `make bench`.

Prints one line per figure: the figure, its target, the reference it is compared with and
their ratio. References are measured in the same run, as these machines are shared and
noisy. Exits with 1 when a figure misses its target. See docs/performance.md.
"""

import argparse
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass

import figures
import output_breakdown
import references
import replay
import speech_latency
from game_run import SETTLE_SECONDS, play_game, start_to_title
from pty_session import PtyProgram, cpu_seconds, peak_kib, wakeups

STARTS = 7  # starts of the game and of the reference program, for their medians
SIZES = ((80, 25), (300, 100), (500, 200))  # windows for the peak memory
REPLAY_SIZES = ((80, 25), (300, 100))  # windows for the bytes of each kind of change
IDLE_SECONDS = 3.0  # how long the curses references idle, after SETTLE_SECONDS
BIG_SCORE_FILE = 50 * 1000 * 1000
IDLE_BEAT_MS = 0.25  # the C beat keeps within this on an idle machine


def child_environment(directory):
    """What the game sees: a fixed terminal, locale and ESC delay, and sound played to ALSA's
    null device, so that the sound thread costs what it costs on a machine with sound."""
    alsa = os.path.join(directory, "alsa.conf")
    with open(alsa, "w") as config:
        config.write("pcm.!default { type null }\n")
    return {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "TERM": "xterm-256color",
        "LC_ALL": "C.UTF-8",
        "ESCDELAY": "25",
        "ALSA_CONFIG_PATH": alsa,
        # The game records every game: here, not in the home directory, and at its real cost.
        "XDG_STATE_HOME": os.path.join(directory, "state"),
    }


class Report:
    def __init__(self):
        self.misses = []

    def line(self, name, figure, target, reference, ok, ratio=None):
        ratio_text = f"  ratio {ratio}" if ratio is not None else ""
        print(f"{name:<40} {figure:<20} target {target:<15} reference: {reference}{ratio_text}"
              f"  {'ok' if ok else 'MISS'}", flush=True)
        if not ok:
            self.misses.append(name)

    def missing(self, name, target, why):
        self.line(name, "not measured", target, why, False)


def ratio_text(figure, reference):
    return f"{figure / reference:.2f} x" if reference else "-"


def score_file(path, name_length):
    """A full table of twenty: a name line and a score line each, the names `name_length`
    characters long."""
    with open(path, "wb") as out:
        for entry in range(20):
            name = (b"Player %d " % (entry + 1)).ljust(name_length, b"x")
            out.write(name + b"\r\n" + b"%d\r\n" % (900 - 10 * entry))


def start_to_first_byte(argv, env, cwd):
    """Seconds from the start to the first byte, or to the end of a program that writes none."""
    program = PtyProgram(argv, env, cwd)
    while not program.chunks and not program.closed:
        program.wait_output(5.0)
    arrived = program.chunks[0][0] if program.chunks else time.monotonic()
    program.finish()
    return arrived - program.started


def measure_start(report, game, env, work, built):
    """Start-up with a 40-line score file and one of 50 MB, against a C program that reads
    the same file and then writes one byte, both started the same way, in turns."""
    for label, name_length in (("40-line score file", 10), ("50 MB score file",
                                                             BIG_SCORE_FILE // 20)):
        name = f"start to the title, {label}"
        cwd = os.path.join(work, "start-" + str(name_length))
        os.mkdir(cwd)
        path = os.path.join(cwd, "3dviscor.dat")
        score_file(path, name_length)
        reference = [built["first_byte"], path] if "first_byte" in built else ["/bin/true"]
        what = "a C program reading it, first byte" if "first_byte" in built else "/bin/true"
        game_times, reference_times = [], []
        for _ in range(STARTS):
            seconds, _, _ = start_to_title(game, env, cwd)
            game_times.append(seconds)
            reference_times.append(start_to_first_byte(reference, env, cwd))
        game_ms = 1000 * statistics.median(game_times)
        reference_ms = 1000 * statistics.median(reference_times)
        report.line(name, f"{game_ms:.2f} ms", "<= 20 x", f"{what}, {reference_ms:.2f} ms "
                    f"(medians of {STARTS})", game_ms <= 20 * reference_ms,
                    ratio_text(game_ms, reference_ms))


def curses_peak_kib(program, env, cwd, columns, rows):
    """VmHWM of the curses replay program once curses has started, before any screen."""
    empty = os.path.join(cwd, "no-screens")
    open(empty, "wb").close()
    peaks = []
    replay.replay([program, empty], env, cwd, columns, rows, 0,
                  on_start=lambda pid: peaks.append(peak_kib(pid)))
    return peaks[0]


def measure_memory(report, game, env, work, built):
    cwd = os.path.join(work, "memory")
    os.mkdir(cwd)
    peaks = {}
    for columns, rows in SIZES:
        _, _, peak = start_to_title(game, env, cwd, columns=columns, rows=rows)
        peaks[columns, rows] = peak
        if "curses_replay" in built:
            reference = curses_peak_kib(built["curses_replay"], env, cwd, columns, rows)
            what = f"a curses program started, {reference / 1024:.2f} MiB"
        else:
            reference, what = 0, "no curses program built"
        report.line(f"peak memory, {columns} x {rows}", f"{peak / 1024:.2f} MiB", "<= 8 MiB",
                    what, peak <= 8 * 1024, ratio_text(peak, reference))
    smallest, largest = peaks[SIZES[0]], peaks[SIZES[-1]]
    report.line(f"peak memory, {SIZES[-1][0]} x {SIZES[-1][1]} / {SIZES[0][0]} x {SIZES[0][1]}",
                f"{largest / smallest:.3f} x", "<= 1.1 x", "the game in the smaller window, "
                f"{smallest / 1024:.2f} MiB", largest <= 1.1 * smallest)


def report_idle(report, name, span):
    share = 100 * span.cpu / span.wall
    report.line(name, f"{share:.3f} % of a core", "<= 0.1 %",
                f"one core busy = 100 % ({1000 * span.cpu:.1f} ms CPU in {span.wall:.1f} s; "
                f"/proc/PID/stat: {1000 * span.stat_cpu:.0f} ms)", share <= 0.1)


def report_against(report, name, span, reference, cpu_limit, wakeup_limit):
    """Processor time and wake-ups of a pause against a curses program's; a limit is (what,
    True for a ratio to the reference or False for an absolute figure)."""
    for what, figure, unit, places, of_reference, (limit, as_ratio) in (
            ("CPU", 100 * span.cpu / span.wall, "% of a core", 3,
             100 * reference.cpu / reference.wall, cpu_limit),
            ("wake-ups", span.wakeups / span.wall, "/s", 1, reference.wakeups / reference.wall,
             wakeup_limit)):
        ok = figure <= (limit * of_reference if as_ratio else limit)
        report.line(f"{name}, {what}", f"{figure:.{places}f} {unit}",
                    f"<= {limit} {'x' if as_ratio else unit.split()[0]}",
                    f"{reference.what}, {of_reference:.{places}f} {unit}", ok,
                    ratio_text(figure, of_reference))


@dataclass
class IdleReference:
    """A curses program's processor time and wake-ups over IDLE_SECONDS."""
    what: str
    wall: float = 0.0
    cpu: float = 0.0
    wakeups: int = 0


def measure_references_idle(built, env, work):
    """The curses programs waiting for a key and blinking, at once: each only sleeps, so they
    hardly disturb each other. Measured as the game's pauses are: from SETTLE_SECONDS after
    the start, for IDLE_SECONDS."""
    if "curses_idle" not in built:
        return {}
    cwd = os.path.join(work, "idle")
    os.mkdir(cwd)
    references_of = {"wait": IdleReference("curses waiting in getch"),
                     "blink": IdleReference("curses blinking the same way")}
    programs = {name: PtyProgram([built["curses_idle"], name], env, cwd) for name in references_of}
    start = time.monotonic()
    samples = {}
    while any(not program.closed for program in programs.values()):
        for program in programs.values():
            program.read_available()
        elapsed = time.monotonic() - start
        for name, program in programs.items():
            reference = references_of[name]
            if name not in samples and elapsed >= SETTLE_SECONDS:
                samples[name] = (time.monotonic(), cpu_seconds(program.pid), wakeups(program.pid))
            elif (name in samples and not reference.wall
                  and elapsed >= SETTLE_SECONDS + IDLE_SECONDS):
                wall, cpu, woken = samples[name]
                reference.wall = time.monotonic() - wall
                reference.cpu = cpu_seconds(program.pid) - cpu
                reference.wakeups = wakeups(program.pid) - woken
                program.send(b"x")
        select.select([p.master for p in programs.values() if not p.closed], [], [], 0.01)
    for program in programs.values():
        program.finish()
    return references_of


def measure_game(report, game, env, work, players, idle_references, built):
    """The whole game with sound, the player pausing at the menu, mid-game and at the player
    count question. The C beats run beside it, at the same moments: one on 52 ms all along,
    one sleeping 6 s as the title does."""
    cwd = os.path.join(work, "game")
    os.mkdir(cwd)
    companions = []
    if "beat" in built:
        companions = [[built["beat"], "52", "0"], [built["beat"], "6000", "1"]]
    run = play_game(game, env, cwd, players, seed=1, companions=companions)
    if run.status != 0:
        raise RuntimeError(f"the game ended with status {run.status}")
    beat = figures.beat_intervals_ms(run.companions[0].chunks) if companions else None
    title_reference = figures.beat_intervals_ms(run.companions[1].chunks) if companions else None

    report_idle(report, "idle CPU, title (6 s)", run.title_idle)
    report_idle(report, f"idle CPU, main menu ({run.idle['menu'].wall:.0f} s)", run.idle["menu"])
    # Waiting for a key mid-game costs nothing, as a curses program's getch; blinking costs
    # what drawing and sleeping as a curses program does cost, about.
    for pause, name, reference, cpu_limit, wakeup_limit in (
            ("midgame", "idle mid-game", "wait", (0.1, False), (1, False)),
            ("count", "blinking player count", "blink", (1.5, True), (1.5, True))):
        name = f"{name} ({run.idle[pause].wall:.0f} s)"
        if reference in idle_references:
            report_against(report, name, run.idle[pause], idle_references[reference], cpu_limit,
                           wakeup_limit)
        else:
            report.missing(name, "curses", "no curses program built")

    title_ms = figures.title_timing(run)
    reference = title_reference[0] if title_reference else None
    report.line("title wait", f"{title_ms:.2f} ms", "6000 +- 1 ms",
                f"a C program's absolute 6000 ms sleep at the same time, {reference:.2f} ms"
                if reference else "6000 ms", abs(title_ms - 6000) <= 1,
                ratio_text(abs(title_ms - 6000), abs(reference - 6000)) if reference else None)

    pace = figures.first_throws(run)
    frames = sum(len(throw.frames) for throw in pace.throws)
    interval = pace.mean_interval_ms()
    report.line("click frame, first throws", f"{interval:.2f} ms", "52 +- 2 ms",
                f"52 ms (2 ms click + 50 ms); {frames} frames of {len(pace.throws)} throws"
                f", {pace.skipped} skipped", abs(interval - 52) <= 2)
    worst = pace.worst_interval_error_ms()
    beat_worst = max(abs(i - 52) for i in beat) if beat else 0.0
    # On an idle machine the beat keeps within a few hundredths of a millisecond; where it
    # does not, the machine is busy, and the game may be off by what the beat is, twice over.
    busy = beat_worst > IDLE_BEAT_MS
    report.line("click pace, worst interval", f"{worst:.2f} ms off",
                "<= 2 x C's" if busy else "<= 0.5 ms",
                f"a C program's absolute 52 ms beat at the same time, {beat_worst:.2f} ms off "
                f"over {len(beat)}{' (a busy machine)' if busy else ''}" if beat else "52 ms",
                worst <= (2 * beat_worst if busy else 0.5),
                ratio_text(worst, beat_worst) if beat else None)
    drift, from_first, longest = pace.drift_ms()
    report.line(f"drift over {longest} frames", f"{drift:+.2f} ms late", "<= 1 ms",
                f"second frame + {longest - 2} x 52 ms (from the first: {from_first:+.2f} ms)",
                abs(drift) <= 1)

    output = figures.output_figures(run)
    ratio = output.total / output.minimum
    report.line("bytes, whole game", f"{output.total} = {ratio:.2f} x", "<= 1.2 x",
                f"changed cells only, {output.minimum} B over {output.changing_shows} "
                f"changing of {output.shows} shows", ratio <= 1.2)
    if ratio > 1.2:
        for why in output_breakdown.explain(bytes(run.program.output)):
            print(f"    {why}")
    share = output.total / output.full_repaints
    report.line("bytes against full repaints", f"{share:.3f} x", "<= 0.1 x",
                f"whole screen at each changing show, {output.full_repaints} B", share <= 0.1)

    peak = run.peak_kib_before_quit
    report.line("peak memory, whole game", f"{peak / 1024:.2f} MiB", "<= 8 MiB",
                "VmHWM of /proc/PID/status before the quit key", peak <= 8 * 1024)
    return run


def _game_screens(run):
    """The screens of the game itself, from the first throw on, each change once: the same in
    two runs of the same keys and dice, however long the player blinked at the question."""
    first = next(index for index, (kind, _, meaning) in enumerate(run.events)
                 if kind == "key" and meaning == "roll")
    screens = []
    for kind, _, detail in run.events[first:]:
        if kind == "S" and (not screens or screens[-1] != detail):
            screens.append(detail)
    return screens


def measure_sound(report, game, env, work, players, sounding):
    """The same game (same keys, same dice, the same pauses) without sound, against the one
    just played."""
    cwd = os.path.join(work, "silent")
    os.mkdir(cwd)
    silent = play_game(game, dict(env, DALVO_SOUND="off"), cwd, players, seed=1)
    if silent.status != 0:
        raise RuntimeError(f"the silent game ended with status {silent.status}")
    same = _game_screens(silent) == _game_screens(sounding)
    threads = list(sounding.thread_cpu.values())
    silent_threads = list(silent.thread_cpu.values())
    sound_thread = (f"; main thread {1000 * threads[0][0]:.0f} ms (silent "
                    f"{1000 * silent_threads[0][0]:.0f}), sound thread {1000 * threads[1][0]:.0f}"
                    f" ms, {threads[1][1]} wake-ups" if len(threads) > 1 and silent_threads else "")
    report.line("CPU of a game with sound", f"{1000 * sounding.cpu:.0f} ms", "<= 1.3 x",
                f"the same game silent, {1000 * silent.cpu:.0f} ms{sound_thread}"
                + ("" if same else " (NOT the same screens)"),
                same and sounding.cpu <= 1.3 * silent.cpu, ratio_text(sounding.cpu, silent.cpu))


def measure_writes(report, game, env, work, players):
    """The same game's writes to its terminal: silent and unrecorded, so that nothing but the
    terminal and the show trace is written to, and without the player's long pauses."""
    cwd = os.path.join(work, "writes")
    os.mkdir(cwd)
    run = play_game(game, dict(env, DALVO_SOUND="off", DALVO_RECORD="0"), cwd, players, seed=1,
                    pauses={})
    if run.status != 0:
        raise RuntimeError(f"the unrecorded game ended with status {run.status}")
    writes = figures.write_figures(run)
    per_show = writes.terminal / max(1, writes.changing_shows)
    report.line("terminal writes, whole game", f"{writes.terminal} = {per_show:.2f} a show",
                "<= 1.02 a show",
                f"{writes.changing_shows} changing shows; {writes.keys} keys, "
                f"{writes.terminal / max(1, writes.keys):.2f} writes a key; "
                f"{len(run.program.output)} B", per_show <= 1.02)


def measure_loaded_pace(report, game, env, work, built):
    """Every processor busy: a one-player game's click pace beside the C beat, which runs at
    the same time under the same load."""
    if "busy" not in built or "beat" not in built:
        report.missing("click pace under load", "<= 2 x", "no C programs built")
        return
    cwd = os.path.join(work, "loaded")
    os.mkdir(cwd)
    load = [subprocess.Popen([built["busy"]]) for _ in range(os.cpu_count() or 1)]
    try:
        run = play_game(game, dict(env, DALVO_SOUND="off"), cwd, 1, seed=2, pauses={},
                        companions=[[built["beat"], "52", "0"]])
    finally:
        for process in load:
            process.kill()
            process.wait()
    pace = figures.first_throws(run)
    worst = pace.worst_interval_error_ms()
    intervals = figures.beat_intervals_ms(run.companions[0].chunks)
    beat_worst = max(abs(i - 52) for i in intervals)
    report.line("click pace under load, worst", f"{worst:.2f} ms off", "<= 2 x",
                f"the C 52 ms beat at the same time, {beat_worst:.2f} ms off over "
                f"{len(intervals)}; {os.cpu_count()} busy processes", worst <= 2 * beat_worst,
                ratio_text(worst, beat_worst))


def measure_replays(report, build, env, work, run, built):
    """The bytes of each kind of screen change, the game's terminal device against curses,
    at two window sizes."""
    shows = replay.changing_shows(run.events)
    cwd = os.path.join(work, "replay")
    os.mkdir(cwd)
    screens = os.path.join(cwd, "screens")
    replay.write_screens(screens, shows)
    game_replay = os.path.abspath(os.path.join(build, "bench", "replay_screens"))
    if not os.path.exists(game_replay) or "curses_replay" not in built:
        report.missing("bytes by kind of change", "<= 1.0 x",
                       "replay_screens or the curses program not built")
        return
    silent = dict(env, DALVO_SOUND="off")
    for columns, rows in REPLAY_SIZES:
        _, game_costs, _ = replay.replay([game_replay, screens], silent, cwd, columns, rows,
                                         len(shows))
        _, curses_costs, _ = replay.replay([built["curses_replay"], screens], silent, cwd,
                                           columns, rows, len(shows))
        game_bytes, counts = replay.bytes_by_kind(shows, game_costs)
        curses_bytes, _ = replay.bytes_by_kind(shows, curses_costs)
        for kind in replay.KINDS:
            if counts[kind] == 0:
                continue
            ok = game_bytes[kind] <= curses_bytes[kind]
            report.line(f"bytes, {kind}, {columns} x {rows}", f"{game_bytes[kind]} B", "<= 1.0 x",
                        f"curses, {curses_bytes[kind]} B over {counts[kind]} shows", ok,
                        ratio_text(game_bytes[kind], curses_bytes[kind]))


def measure_scripted(report, build):
    program = os.path.join(build, "bench", "scripted_game_bench")
    if not os.path.exists(program):
        report.missing("4-player game, scripted", "<= 20 ms", "built with the tests")
        return
    result = subprocess.run([program], check=True, capture_output=True, text=True)
    values = dict(field.split("=") for field in result.stdout.split())
    cpu = float(values["median_cpu_ms"])
    report.line("4-player game, scripted", f"{cpu:.2f} ms CPU", "<= 20 ms",
                f"absolute; median of {values['runs']} games (wall: median "
                f"{float(values['median_ms']):.2f}, fastest {float(values['fastest_ms']):.2f} ms)"
                f", {values['shows']} shows, {values['virtual_minutes']} min of virtual play",
                cpu <= 20)


def measure_recording(report, build):
    """What recording a game costs each key it reads, and how large a record is."""
    program = os.path.join(build, "bench", "record_bench")
    if not os.path.exists(program):
        report.missing("recording, per key", "<= 20 us", "built with the tests")
        return
    result = subprocess.run([program], check=True, capture_output=True, text=True)
    values = dict(field.split("=") for field in result.stdout.split())
    per_key = float(values["per_key_us"])
    report.line("recording, per key", f"{per_key:.2f} us CPU", "<= 20 us",
                f"absolute; 4-player scripted games with and without the recorder (median CPU "
                f"{values['median_cpu_recorded_ms']} against {values['median_cpu_plain_ms']} ms, "
                f"{values['keys']} keys read a game)", per_key <= 20)
    largest = float(values["largest_record_bytes"])
    report.line("record of a 4-player game", f"{float(values['record_bytes']) / 1024:.1f} KB",
                "<= 8 KB", f"absolute; the largest of {values['runs']} games "
                f"{largest / 1024:.1f} KB", largest <= 8 * 1024)


def measure_speech(report, game, env, work):
    """A mark key's words reach the speech server soon after the key, as its screen change
    reaches the terminal in a game without speech."""
    figures = speech_latency.measure(game, env, work)
    if figures is None:
        report.missing("key to speech request", "<= 50 ms", "the spoken game did not answer")
        return
    median, worst, screen = figures
    report.line("key to speech request, mark key", f"{median:.2f} ms (worst {worst:.2f})",
                "<= 50 ms", f"the same key's screen change without speech, {screen:.2f} ms",
                median <= 50, ratio_text(median, screen))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="the build directory")
    parser.add_argument("--players", type=int, default=2, choices=range(1, 5),
                        help="players in the real game")
    parser.add_argument("--keep", action="store_true", help="keep the work directory")
    options = parser.parse_args()
    game = os.path.abspath(os.path.join(options.build, "triple-dalvo"))
    work = tempfile.mkdtemp(prefix="dalvo-bench-")
    # The compilers' and the programs' own temporary files go inside it too, so that removing
    # it leaves nothing, even after a compiler was killed mid-way.
    os.environ["TMPDIR"] = work
    env = child_environment(work)
    report = Report()
    print(f"triple-dalvo benchmark: {game}, {os.cpu_count()} processors, load "
          f"{os.getloadavg()[0]:.1f}, {options.players}-player game", flush=True)
    try:
        built = references.build(work, os.path.join(options.build, "bench", "replay_screens"))
        measure_start(report, game, env, work, built)
        measure_memory(report, game, env, work, built)
        idle_references = measure_references_idle(built, env, work)
        run = measure_game(report, game, env, work, options.players, idle_references, built)
        measure_sound(report, game, env, work, options.players, run)
        measure_writes(report, game, env, work, options.players)
        measure_replays(report, options.build, env, work, run, built)
        measure_loaded_pace(report, game, env, work, built)
        measure_scripted(report, options.build)
        measure_recording(report, options.build)
        measure_speech(report, game, env, work)
    finally:
        if options.keep:
            print(f"work directory kept: {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)
    if report.misses:
        print(f"{len(report.misses)} figure(s) missed: {', '.join(report.misses)}")
        return 1
    return 0


class Terminated(BaseException):
    """SIGTERM (from `kill`, or make passing it on), raised wherever the benchmark is, so that
    it stops the programs it started and removes its work directory as after Ctrl-C."""


def terminated(signum, frame):
    raise Terminated()


if __name__ == "__main__":
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    signal.signal(signal.SIGTERM, terminated)
    try:
        sys.exit(main())
    except Terminated:
        print("benchmark stopped by SIGTERM", file=sys.stderr)
        sys.exit(128 + signal.SIGTERM)
