"""Driving prismaloop-sim from the probe scripts: one command in, one JSON answer out."""
import json
import os
import select
import subprocess


class SimDied(Exception):
    pass


class SimHung(Exception):
    pass


class Sim:
    """A running simulator; each command waits for its one-line answer."""

    def __init__(self, binary, data_dir, seed=None, extra=()):
        args = [binary, "--data-dir", data_dir, "--lang", "English"]
        if seed is not None:
            args += ["--seed", str(seed)]
        args += list(extra)
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, bufsize=0)
        self._buffer = b""

    def send(self, line, timeout=30.0):
        try:
            self.proc.stdin.write((line + "\n").encode())
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            raise SimDied(line)
        return self._answer(line, timeout)

    def _answer(self, line, timeout):
        fd = self.proc.stdout.fileno()
        while b"\n" not in self._buffer:
            ready, _, _ = select.select([fd], [], [], timeout)
            if not ready:
                raise SimHung(line)
            chunk = os.read(fd, 65536)
            if not chunk:
                raise SimDied(line)
            self._buffer += chunk
        text, self._buffer = self._buffer.split(b"\n", 1)
        return json.loads(text.decode("utf-8", "replace"))

    def close(self):
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        try:
            self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        return self.proc.returncode, self.proc.stderr.read().decode("utf-8", "replace")

    def kill(self):
        self.proc.kill()
        self.proc.wait()


def default_binary(root, prefer_sanitized=False):
    candidates = ["build-sanitize/bin/prismaloop-sim", "build/bin/prismaloop-sim"]
    if not prefer_sanitized:
        candidates.reverse()
    for c in candidates:
        path = os.path.join(root, c)
        if os.access(path, os.X_OK):
            return path
    raise SystemExit("prismaloop-sim is not built (run scripts/bootstrap)")


def read_values(binary, data_dir, keys):
    """The stored value of each (store, key), read by a fresh simulator."""
    sim = Sim(binary, data_dir)
    try:
        sim.send("boot")
        return {(store, key): sim.send("get %s %s" % (store, key))["value"] for store, key in keys}
    finally:
        sim.close()
