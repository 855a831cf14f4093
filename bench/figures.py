"""The figures of one whole-game run: bytes against the screen model, and the pace of the
frames as their output arrived in the terminal."""

from dataclasses import dataclass, field
from statistics import mean

import screen_cost
from pty_session import bursts

CLICK_MS = 52.0


@dataclass
class Output:
    total: int = 0  # every byte the program wrote to its terminal, start to end
    minimum: int = 0  # redrawing only the changed cells, show after show
    full_repaints: int = 0  # redrawing the whole screen at every show that changed it
    shows: int = 0
    changing_shows: int = 0


def output_figures(run):
    figures = Output(total=len(run.program.output))
    before = screen_cost.BLANK
    for shown in run.shows():
        figures.shows += 1
        if shown != before:
            figures.changing_shows += 1
            figures.full_repaints += screen_cost.update_cost(before, shown, everything=True)
            figures.minimum += screen_cost.update_cost(before, shown)
        before = shown
    return figures


@dataclass
class Writes:
    terminal: int = 0  # the game's write calls to its terminal before the quit key
    keys: int = 0  # the keys sent before it
    changing_shows: int = 0  # the shows before it that changed the screen


def write_figures(run):
    """How often the game wrote to its terminal, against the keys and the changing shows: the
    game's write calls before the quit key but the show trace's, one a record."""
    figures = Writes(terminal=run.write_calls_before_quit - run.trace_records_before_quit)
    before = screen_cost.BLANK
    for kind, _, detail in run.events:
        if kind == "key":
            if detail == "quit":
                break
            figures.keys += 1
        elif kind == "S":
            figures.changing_shows += detail != before
            before = detail
    return figures


@dataclass
class Throw:
    frames: list  # arrival of each frame's output, in seconds

    def intervals_ms(self):
        return [1000 * (b - a) for a, b in zip(self.frames, self.frames[1:])]

    def lateness_ms(self):
        """How late each frame is against the first frame and a pace of 52 ms."""
        return [1000 * (t - self.frames[0]) - CLICK_MS * k for k, t in enumerate(self.frames)]


@dataclass
class Pace:
    throws: list = field(default_factory=list)
    skipped: int = 0  # throws whose frames could not all be told apart in the output

    def mean_interval_ms(self):
        return mean(i for throw in self.throws for i in throw.intervals_ms())

    def worst_interval_error_ms(self):
        """The largest distance from 52 ms of any interval between two frames."""
        return max(abs(i - CLICK_MS) for throw in self.throws for i in throw.intervals_ms())

    def worst_throw_error_ms(self):
        """The largest distance from 52 ms of one throw's mean interval."""
        return max(abs(mean(throw.intervals_ms()) - CLICK_MS) for throw in self.throws)

    def drift_ms(self):
        """How much later than the beat the last frame of the longest throws comes, on
        average, counted from the second frame: the first interval also holds the time the
        first frame took to draw, which is paid once and does not pile up. Returns that,
        the same counted from the first frame, and the length of the longest throws."""
        longest = max(len(throw.frames) for throw in self.throws)
        lateness = [t.lateness_ms() for t in self.throws if len(t.frames) == longest]
        from_second = mean(late[-1] - late[1] for late in lateness)
        from_first = mean(late[-1] for late in lateness)
        return from_second, from_first, longest


def first_throws(run):
    """The frames of every first throw of a turn, timed by the arrival of their output.

    A first throw is the run of shows from the key that throws to the next wait for a key:
    two shows per frame (the new dice at the click, then the same screen in the gap after
    it), then the re-roll prompt. Its output arrives as one burst per frame and a last one
    for the prompt; a throw where a frame changed nothing, so that the bursts do not match
    the frames, is skipped.
    """
    pace = Pace()
    events = run.events
    for index, (kind, sent, meaning) in enumerate(events):
        if kind != "key" or meaning != "roll":
            continue
        shows_seen = 0
        next_key = None
        for later_kind, when, later_meaning in events[index + 1 :]:
            if later_kind == "S":
                shows_seen += 1
            if later_kind == "key":
                next_key = when
                break
        frames = (shows_seen - 1) // 2
        groups = bursts(run.program.chunks, sent, next_key or float("inf"))
        if len(groups) != frames + 1 or frames < 2:
            pace.skipped += 1
            continue
        pace.throws.append(Throw([last for _, last, _ in groups[:-1]]))
    return pace


def title_timing(run):
    """Milliseconds from the arrival of the title to that of its prompt: the end of the last
    burst of output in the first 3 s, and the start of the next one."""
    groups = bursts(run.program.chunks, run.program.started, float("inf"), gap=0.050)
    settled = run.program.started + 3.0
    title = [group for group in groups if group[0] < settled][-1]
    prompt = next(group for group in groups if group[0] >= settled)
    # The prompt's first bytes: the menu the player's key brings may follow within the burst.
    return 1000 * (prompt[0] - title[1])


def beat_intervals_ms(chunks):
    """The intervals between the bytes of a beat program, each arriving on its own."""
    arrivals = [arrived for arrived, _ in chunks]
    return [1000 * (b - a) for a, b in zip(arrivals, arrivals[1:])]
