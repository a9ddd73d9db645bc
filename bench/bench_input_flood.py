#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Resident memory of the real program under input that comes faster than pages are
drawn: rounds of clicks on the scroll bar's down arrow 1 ms apart (each turns a page
of a 16 MiB file), in a private Xvfb. After each round it waits until the program is
idle (its processor time stops growing for a second) and prints VmRSS and VmHWM.
Memory after the last round should stay within 10 % of the start.

    /usr/bin/python3 bench/bench_input_flood.py [--binary PATH] [--rounds N] [--clicks N]

Needs Xvfb, xdotool and python3-xlib (Debian's, hence /usr/bin/python3).
"""

import argparse
import os
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from xsession import Program, XvfbServer  # noqa: E402
from editor_e2e import SCROLL_BAR_H, SCROLL_BAR_W, SCROLL_BAR_X  # noqa: E402

FILE_SIZE = 16 * 1024 * 1024


def status(pid):
    with open("/proc/%d/status" % pid) as f:
        fields = dict(line.split(":", 1) for line in f)
    return int(fields["VmRSS"].split()[0]), int(fields["VmHWM"].split()[0])


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def wait_idle(pid):
    last = -1
    while True:
        now = cpu_ticks(pid)
        if now == last:
            return
        last = now
        time.sleep(1.0)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=os.path.join(here, "..", "build", "bench", "src", "byteloom"))
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--clicks", type=int, default=10000)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="byteloom-flood-") as work:
        path = os.path.join(work, "big.bin")
        with open(path, "wb") as f:
            f.write(os.urandom(FILE_SIZE))
        server = XvfbServer(os.path.join(work, "xvfb.log")).start()
        program = Program(os.path.abspath(args.binary), [path], server,
                          os.path.join(work, "program.log"), work).start()
        try:
            window = program.wait_window("Editing " + path)
            wait_idle(program.proc.pid)
            start, _ = status(program.proc.pid)
            print("start: VmRSS %.1f MB" % (start / 1024))
            program.xdotool("mousemove", "--window", window, "--sync",
                            SCROLL_BAR_X + SCROLL_BAR_W // 2, SCROLL_BAR_H - SCROLL_BAR_W // 2)
            for n in range(1, args.rounds + 1):
                program.xdotool("click", "--repeat", args.clicks, "--delay", 1, 1)
                wait_idle(program.proc.pid)
                rss, hwm = status(program.proc.pid)
                print("after round %d (%d clicks): VmRSS %.1f MB, VmHWM %.1f MB"
                      % (n, n * args.clicks, rss / 1024, hwm / 1024))
            growth = (rss - start) / start
            print("growth %+.1f %%: %s" % (100 * growth, "within 10 %" if growth <= 0.10 else "OVER 10 %"))
        finally:
            program.stop()
            server.stop()
    return 0 if growth <= 0.10 else 1


if __name__ == "__main__":
    sys.exit(main())
