#!/usr/bin/env python3
"""Start-up and one highlight move of the Windows build under Wine beside
the Linux build, each in an 80x25 pseudo-terminal on the demo data.

  bench/wine_compare.py --linux build/ornivad --windows build-windows/ornivad.exe
                        --make-demo-data build/make-demo-data [--runs N]

Start-up: from the spawn to the main menu's last line ("Exeunt") on the
terminal; the first start in a Wine prefix whose server is not running yet
is shown apart (cold), the others run while it is up. The move: the bytes
the program writes for one Down in the main menu, counted until the output
has rested 300 ms, and the time from the Down to its first byte. Medians of --runs starts (default 11) and the ratios
Windows/Linux. Wine's settings come from the environment; without
WINEPREFIX a fresh prefix is made in a temporary folder (scripts/wine-prefix).
The figures compare the two builds on one machine: Wine is not Windows.
"""

import argparse
import fcntl
import os
import pty
import select
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent
QUIET_S = 0.3


class Child:
    def __init__(self, argv, folder, env):
        self.started = time.monotonic()
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            os.chdir(folder)
            os.execvpe(argv[0], argv, env)
        self.output = b""

    def read(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            return False
        self.output += data
        return bool(data)

    def wait_for(self, text, timeout=30.0):
        deadline = time.monotonic() + timeout
        while text not in self.output:
            if time.monotonic() > deadline:
                raise SystemExit(f"wine_compare: {text!r} never came; output {self.output[-300:]!r}")
            self.read(0.05)
        return time.monotonic()

    def rest(self):
        while self.read(QUIET_S):
            pass

    def end(self):
        os.kill(self.pid, 9)
        os.waitpid(self.pid, 0)
        os.close(self.fd)


def one_run(argv, folder, env):
    child = Child(argv, folder, env)
    try:
        shown = child.wait_for(b"Exeunt")
        start_up_ms = (shown - child.started) * 1000
        child.rest()
        before = len(child.output)
        sent = time.monotonic()
        os.write(child.fd, b"\x1b[B")
        while len(child.output) == before:
            if time.monotonic() - sent > 5.0:
                raise SystemExit("wine_compare: nothing came for a Down in the main menu")
            child.read(0.05)
        move_ms = (time.monotonic() - sent) * 1000
        child.rest()
        return start_up_ms, len(child.output) - before, move_ms
    finally:
        child.end()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--linux", required=True)
    parser.add_argument("--windows", required=True)
    parser.add_argument("--make-demo-data", required=True)
    parser.add_argument("--runs", type=int, default=11)
    arguments = parser.parse_args()
    scratch = Path(tempfile.mkdtemp(prefix="wine-compare-"))
    try:
        env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        env.pop("DISPLAY", None)
        env.setdefault("WINEDEBUG", "-all")
        env.setdefault("WINEDLLOVERRIDES", "mscoree,mshtml,winemenubuilder.exe=")
        if "WINEPREFIX" not in env:
            env["WINEPREFIX"] = str(scratch / "wine-prefix")
            subprocess.run([str(SOURCE / "scripts/wine-prefix"), env["WINEPREFIX"]], check=True, env=env,
                           stdout=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=env)
        demo = scratch / "demo"
        subprocess.run([arguments.make_demo_data, str(demo)], check=True, stdout=subprocess.DEVNULL)
        builds = {"linux": [str(Path(arguments.linux).resolve())],
                  "windows (wine)": ["wine", str(Path(arguments.windows).resolve())]}
        cold = one_run(builds["windows (wine)"], demo, env)
        results = {name: [one_run(argv, demo, env) for _ in range(arguments.runs)] for name, argv in builds.items()}
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    median = {name: [statistics.median(r[i] for r in runs) for i in range(3)] for name, runs in results.items()}
    print(f"{'build':16} {'start-up ms':>12} {'move bytes':>11} {'move ms':>8}   (medians of {arguments.runs} runs)")
    for name, (ms, moved, move_ms) in median.items():
        print(f"{name:16} {ms:12.1f} {moved:11.0f} {move_ms:8.1f}")
    print(f"{'wine, cold':16} {cold[0]:12.1f} {cold[1]:11.0f} {cold[2]:8.1f}   (the first start, Wine's server not "
          "running)")
    linux, windows = median["linux"], median["windows (wine)"]
    print(f"{'ratio':16} {windows[0] / linux[0]:12.1f} {windows[1] / linux[1]:11.1f} {windows[2] / linux[2]:8.1f}   "
          "(windows under wine / linux)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
