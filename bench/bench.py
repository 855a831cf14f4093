#!/usr/bin/env python3
"""The game's cost, measured on the real program in a pseudo-terminal: `make bench`.

Prints one line per figure: the figure, its target and the reference it is compared with.
References are measured in the same run where they can be, as these machines are shared and
noisy. Exits with 1 when a figure misses its target. See docs/performance.md.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import figures
import output_breakdown
from game_run import MENU_IDLE_SECONDS, play_game, start_to_title
from pty_session import PtyProgram

STARTS = 7  # starts of the game and of the reference program, for their medians

# The program's first byte as soon as it can be written: the reference for the game's start.
TRIVIAL_C = '#include <unistd.h>\nint main(void) { return write(1, "x", 1) != 1; }\n'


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
    }


def trivial_program(directory):
    """The reference program and what it is: a C program compiled here that writes one byte,
    or, without a C compiler, /bin/true, timed to its exit."""
    source = os.path.join(directory, "trivial.c")
    binary = os.path.join(directory, "trivial")
    with open(source, "w") as out:
        out.write(TRIVIAL_C)
    if shutil.which("cc") is None:
        return "/bin/true", "/bin/true's exit"
    subprocess.run(["cc", "-O2", "-o", binary, source], check=True)
    return binary, "a C program's first byte"


def start_to_first_byte(binary, env, cwd):
    """Seconds from the start to the first byte, or to the end of a program that writes none."""
    program = PtyProgram([binary], env, cwd)
    while not program.chunks and not program.closed:
        program.wait_output(5.0)
    arrived = program.chunks[0][0] if program.chunks else time.monotonic()
    program.finish()
    return arrived - program.started


class Report:
    def __init__(self):
        self.misses = []

    def line(self, name, figure, target, reference, ok):
        print(f"{name:<32} {figure:<24} target {target:<16} reference: {reference}"
              f"  {'ok' if ok else 'MISS'}", flush=True)
        if not ok:
            self.misses.append(name)


def measure_start(report, game, env, work):
    """Start-up against a trivial C program, both started the same way, in turns."""
    trivial, what = trivial_program(work)
    cwd = os.path.join(work, "start")
    os.mkdir(cwd)
    start_to_title(game, env, cwd)  # creates the score file; later starts find it
    game_times, trivial_times = [], []
    for _ in range(STARTS):
        seconds, first_screen = start_to_title(game, env, cwd)
        if b"3dviscor.dat" not in first_screen:  # the last line of the title's notice
            raise RuntimeError("the first output was not the whole title screen")
        game_times.append(seconds)
        trivial_times.append(start_to_first_byte(trivial, env, cwd))
    game_ms = 1000 * statistics.median(game_times)
    trivial_ms = 1000 * statistics.median(trivial_times)
    ratio = game_ms / trivial_ms
    report.line("start to the whole title", f"{game_ms:.2f} ms = {ratio:.1f} x",
                "<= 20 x", f"{what}, {trivial_ms:.2f} ms "
                f"(medians of {STARTS})", ratio <= 20)


def report_idle(report, name, span):
    share = 100 * span.cpu / span.wall
    report.line(name, f"{share:.3f} % of a core", "<= 0.1 %",
                f"one core busy = 100 % ({1000 * span.cpu:.1f} ms CPU in {span.wall:.1f} s; "
                f"/proc/PID/stat: {1000 * span.stat_cpu:.0f} ms)", share <= 0.1)


def measure_game(report, game, env, work, players):
    cwd = os.path.join(work, "game")
    os.mkdir(cwd)
    run = play_game(game, env, cwd, players, seed=1)
    if run.status != 0:
        raise RuntimeError(f"the game ended with status {run.status}")

    report_idle(report, "idle CPU, title (6 s)", run.title_idle)
    report_idle(report, f"idle CPU, main menu ({MENU_IDLE_SECONDS:.0f} s)", run.menu_idle)

    title_ms = figures.title_timing(run)
    report.line("title wait", f"{title_ms:.1f} ms", "6000 +- 0.5 %",
                "6000 ms, title to prompt as they arrived", abs(title_ms - 6000) <= 30)

    pace = figures.first_throws(run)
    frames = sum(len(throw.frames) for throw in pace.throws)
    interval = pace.mean_interval_ms()
    report.line("click frame, first throws", f"{interval:.2f} ms", "52 +- 2 ms",
                f"52 ms (2 ms click + 50 ms); {frames} frames of {len(pace.throws)} throws"
                f", {pace.skipped} skipped", abs(interval - 52) <= 2)
    worst = pace.worst_throw_error_ms()
    report.line("click frame, worst throw", f"{worst:+.2f} ms off", "<= 2 ms",
                "52 ms, one throw's mean interval", worst <= 2)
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
    report.line("peak resident memory", f"{peak / 1024:.2f} MiB", "<= 8 MiB",
                "VmHWM of /proc/PID/status before the quit key", peak <= 8 * 1024)


def measure_scripted(report, build):
    program = os.path.join(build, "bench", "scripted_game_bench")
    if not os.path.exists(program):
        report.line("4-player game, scripted", "not built", "<= 20 ms",
                    "built with the tests (DALVO_TESTS=ON)", False)
        return
    result = subprocess.run([program], check=True, capture_output=True, text=True)
    values = dict(field.split("=") for field in result.stdout.split())
    cpu = float(values["median_cpu_ms"])
    report.line("4-player game, scripted", f"{cpu:.2f} ms CPU", "<= 20 ms",
                f"absolute; median of {values['runs']} games (wall: median "
                f"{float(values['median_ms']):.2f}, fastest {float(values['fastest_ms']):.2f} ms)"
                f", {values['shows']} shows, {values['virtual_minutes']} min of virtual play",
                cpu <= 20)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="the build directory")
    parser.add_argument("--players", type=int, default=2, choices=range(1, 5),
                        help="players in the real game")
    parser.add_argument("--keep", action="store_true", help="keep the work directory")
    options = parser.parse_args()
    game = os.path.abspath(os.path.join(options.build, "triple-dalvo"))
    work = tempfile.mkdtemp(prefix="dalvo-bench-")
    env = child_environment(work)
    report = Report()
    print(f"triple-dalvo benchmark: {game}, {os.cpu_count()} processors, load "
          f"{os.getloadavg()[0]:.1f}, {options.players}-player game", flush=True)
    try:
        measure_start(report, game, env, work)
        measure_game(report, game, env, work, options.players)
        measure_scripted(report, options.build)
    finally:
        if options.keep:
            print(f"work directory kept: {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)
    if report.misses:
        print(f"{len(report.misses)} figure(s) missed: {', '.join(report.misses)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
