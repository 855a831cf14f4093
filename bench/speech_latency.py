"""Key to speech request: how soon after a mark key the spoken game's words for it reach a
speech server, against how soon the same key changes the screen of a game without speech.
The server is a small SSIP one of its own, answering as speech-dispatcher does."""

import os
import socket
import statistics
import threading
import time

from pty_session import PtyProgram

MARK_KEYS = 21  # die 1 marked and unmarked in turn
KEY_GAP_SECONDS = 0.05  # between two keys, after the answer to the first
STEP_SECONDS = 15.0  # the title's 6 s and a throw's animation fit in it


class SsipServer:
    """Accepts connections on a Unix socket and records the arrival of every SPEAK's text."""

    def __init__(self, path):
        self.spoken = []  # (monotonic time, text)
        self.lock = threading.Condition()
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(path)
        self.listener.listen(4)
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                connection, _ = self.listener.accept()
            except OSError:
                return
            threading.Thread(target=self._serve, args=(connection,), daemon=True).start()

    def _serve(self, connection):
        pending = b""
        text = None  # the lines of a SPEAK while it is being received
        message = 0
        while True:
            data = connection.recv(65536)
            if not data:
                return
            pending += data
            while b"\r\n" in pending:
                line, pending = pending.split(b"\r\n", 1)
                if text is not None:
                    if line != b".":
                        text.append(line.decode("utf-8", "replace"))
                        continue
                    with self.lock:
                        self.spoken.append((time.monotonic(), "\n".join(text)))
                        self.lock.notify_all()
                    text = None
                    message += 1
                    reply = f"225-{message}\r\n225 OK MESSAGE QUEUED"
                elif line.upper() == b"SPEAK":
                    text = []
                    reply = "230 OK RECEIVING DATA"
                elif line.upper().startswith(b"CANCEL"):
                    reply = "210 OK CANCELED"
                elif line.upper() == b"QUIT":
                    reply = "231 HAPPY HACKING"
                else:
                    reply = "208 OK SET"
                connection.sendall(reply.encode() + b"\r\n")

    def await_spoken(self, part, after, timeout):
        """The arrival of the first text holding `part` that came after `after`, or None."""
        deadline = time.monotonic() + timeout
        with self.lock:
            while True:
                for arrived, text in self.spoken:
                    if arrived >= after and part in text:
                        return arrived
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self.lock.wait(left)

    def close(self):
        self.listener.close()


def _await_output(program, after, timeout):
    """The arrival of the first output that came after `after`, or None."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        program.wait_output(deadline - time.monotonic())
        for arrived, _ in program.chunks:
            if arrived >= after:
                return arrived
    return None


def _to_reroll(program, server):
    """Past the title, one player, the first throw: the game waits in the re-roll."""
    program.send(b"21Ann\r")
    if server is not None:
        start = time.monotonic()
        if server.await_spoken(", turn 1 of", 0, STEP_SECONDS) is None:
            return False
        program.send(b" ")
        return server.await_spoken("Select dice to re-roll", start, STEP_SECONDS) is not None
    deadline = time.monotonic() + STEP_SECONDS
    while b"Roll the Dice" not in program.output and time.monotonic() < deadline:
        program.wait_output(0.1)
    program.send(b" ")
    while b"Select Dice to re-roll" not in program.output and time.monotonic() < deadline:
        program.wait_output(0.1)
    return b"Select Dice to re-roll" in program.output


def _mark_latencies(program, answered):
    """Each mark key's time to its answer, in ms; `answered(after)` is the answer's arrival."""
    latencies = []
    for _ in range(MARK_KEYS):
        program.read_available()
        sent = time.monotonic()
        program.send(b"1")
        arrived = answered(sent)
        if arrived is None:
            return None
        latencies.append(1000 * (arrived - sent))
        time.sleep(KEY_GAP_SECONDS)
    return latencies


def measure(game, env, work):
    """(median key-to-speech ms, worst, median key-to-screen ms without speech), or None."""
    path = os.path.join(work, "speechd.sock")
    server = SsipServer(path)
    spoken_env = dict(env, SPEECHD_ADDRESS=f"unix_socket:{path}", DALVO_SOUND="off")
    silent_env = dict(env, DALVO_SOUND="off")
    spoken = PtyProgram([game, "--speech"], spoken_env, work)
    silent = PtyProgram([game], silent_env, work)
    try:
        if not _to_reroll(spoken, server) or not _to_reroll(silent, None):
            return None
        to_speech = _mark_latencies(
            spoken, lambda sent: server.await_spoken("Die 1, a ", sent, STEP_SECONDS))
        to_screen = _mark_latencies(silent, lambda sent: _await_output(silent, sent, STEP_SECONDS))
        if to_speech is None or to_screen is None:
            return None
        return statistics.median(to_speech), max(to_speech), statistics.median(to_screen)
    finally:
        for program in (spoken, silent):
            program.send(b"\x03")  # Ctrl-C
            program.finish()
        server.close()
