"""A program run in a pseudo-terminal of its own, with every byte it writes time-stamped."""

import fcntl
import os
import select
import struct
import termios
import time


def cpu_seconds(pid):
    """The process's processor time so far, all its threads, from its CPU clock (in ns)."""
    # The clock of another process: MAKE_PROCESS_CPUCLOCK(pid, CPUCLOCK_SCHED).
    return time.clock_gettime_ns(((~pid) << 3) | 2) / 1e9


def stat_cpu_seconds(pid):
    """utime + stime from /proc/PID/stat, in the kernel's ticks: the coarse view of the same."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def thread_cpu_seconds(pid):
    """Each thread's processor time so far, in seconds (from /proc/PID/task/TID/stat, in the
    kernel's ticks), and how often it was put on a processor, by task id; the first is the
    main thread."""
    seconds = {}
    for task in sorted(os.listdir(f"/proc/{pid}/task"), key=int):
        try:
            with open(f"/proc/{pid}/task/{task}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except FileNotFoundError:
            continue
        seconds[int(task)] = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
            seconds[int(task)] = (seconds[int(task)], int(stat.read().split()[2]))
    return seconds


def wakeups(pid):
    """How often the process's threads were put on a processor so far: their voluntary and
    involuntary context switches, summed over /proc/PID/task."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as status:
                for line in status:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        except FileNotFoundError:  # the thread has just ended
            pass
    return total


def write_calls(pid):
    """How many write system calls the process has made so far, all its threads (syscw of
    /proc/PID/io)."""
    with open(f"/proc/{pid}/io") as io:
        for line in io:
            if line.startswith("syscw:"):
                return int(line.split()[1])
    return 0


def peak_kib(pid):
    """The process's peak resident memory so far (VmHWM), in KiB. Not the child's ru_maxrss:
    after posix_spawn that counts this process's memory from before the exec."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


class PtyProgram:
    """`argv` started in `cwd` with `env` on a new pseudo-terminal of `columns` x `rows`;
    `descriptors` maps the child's descriptor numbers to this process's descriptors."""

    def __init__(self, argv, env, cwd, columns=80, rows=25, descriptors=None):
        master, slave = os.openpty()  # neither is inherited: both close at the exec
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        # In a session of its own the child's first open of the terminal makes it the
        # controlling one. posix_spawn, unlike fork, copies nothing of this process, so the
        # start measured is the program's own.
        opens = [
            (os.POSIX_SPAWN_OPEN, 0, os.ttyname(slave), os.O_RDWR, 0),
            (os.POSIX_SPAWN_DUP2, 0, 1),
            (os.POSIX_SPAWN_DUP2, 0, 2),
        ]
        opens += [(os.POSIX_SPAWN_DUP2, mine, theirs)
                  for theirs, mine in (descriptors or {}).items()]
        here = os.getcwd()
        os.chdir(cwd)
        try:
            self.started = time.monotonic()
            pid = os.posix_spawn(argv[0], argv, env, file_actions=opens, setsid=True)
        finally:
            os.chdir(here)
        os.close(slave)
        os.set_blocking(master, False)
        self.pid = pid
        self.master = master
        self.chunks = []  # (monotonic time of arrival, byte count)
        self.output = bytearray()
        self.closed = False  # the terminal's other side is gone

    def read_available(self):
        """Reads what the program has written so far, stamping each chunk as it comes."""
        while not self.closed:
            try:
                data = os.read(self.master, 65536)
            except BlockingIOError:
                return
            except OSError:  # EIO: the program and its terminal are gone
                data = b""
            if not data:
                self.closed = True
                return
            self.chunks.append((time.monotonic(), len(data)))
            self.output += data

    def wait_output(self, timeout):
        """Blocks until output arrives or `timeout` seconds pass; reads what came."""
        if not self.closed:
            select.select([self.master], [], [], max(0.0, timeout))
        self.read_available()

    def send(self, keys):
        os.write(self.master, keys)

    def finish(self):
        """Waits for the exit; returns the status and the resource usage of the child."""
        while not self.closed:
            self.wait_output(1.0)
        _, status, usage = os.wait4(self.pid, 0)
        os.close(self.master)
        return os.waitstatus_to_exitcode(status), usage


def bursts(chunks, start, end, gap=0.010):
    """Groups the chunks that arrived in [start, end) into bursts separated by quiet gaps
    longer than `gap` seconds; returns (first arrival, last arrival, bytes) for each."""
    groups = []
    for arrived, size in chunks:
        if not start <= arrived < end:
            continue
        if groups and arrived - groups[-1][1] <= gap:
            first, _, total = groups[-1]
            groups[-1] = (first, arrived, total + size)
        else:
            groups.append((arrived, arrived, size))
    return groups
