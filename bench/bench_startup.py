#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Start-up time of the editor on a 16 MiB file: from starting the process to its
window on screen showing the file's first page.

    /usr/bin/python3 bench/bench_startup.py [--runs N] [--binary PATH] [--keep DIR]

Runs in a private Xvfb. A first, untimed run warms the caches and records what the
drawn window looks like; each timed run then starts the program afresh and watches
the X server from outside until its window is mapped, carries the "Editing " title
and holds exactly those pixels. Prints every run and the minimum and median.
Needs Xvfb and python3-xlib (Debian's, hence /usr/bin/python3).
"""

import argparse
import array
import os
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, Xatom, display, error

FILE_SIZE = 16 * 1024 * 1024
DUMP_BLUE = 0x0000FF  # the dump's text colour as an X pixel value (depth 24)
SETTLE = 1.5  # seconds the warm-up run waits before its window counts as drawn
TIMEOUT = 20.0


# The end-to-end suite's Xvfb and process helpers serve here too.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from xsession import XvfbServer, stop_process as stop  # noqa: E402


class Watcher:
    """Looks at the X server from outside: the program's top-level window by its
    _NET_WM_PID, its title and its pixels."""

    def __init__(self, name):
        self.dpy = display.Display(name)
        self.root = self.dpy.screen().root
        self.net_wm_pid = self.dpy.intern_atom("_NET_WM_PID")
        self.net_wm_name = self.dpy.intern_atom("_NET_WM_NAME")
        self.utf8 = self.dpy.intern_atom("UTF8_STRING")

    def viewable_window_of(self, pid):
        for win in self.root.query_tree().children:
            try:
                prop = win.get_full_property(self.net_wm_pid, Xatom.CARDINAL)
                if prop is None or not len(prop.value) or prop.value[0] != pid:
                    continue
                if win.get_attributes().map_state == X.IsViewable:
                    return win
            except error.BadWindow:
                pass
        return None

    def title(self, win):
        try:
            prop = win.get_full_property(self.net_wm_name, self.utf8)
        except error.BadWindow:
            return ""
        if prop is None:
            return ""
        value = prop.value
        return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)

    def pixels(self, win):
        """The window's content as bytes, or None while it cannot be read."""
        try:
            geo = win.get_geometry()
            return geo.width, geo.height, win.get_image(
                0, 0, geo.width, geo.height, X.ZPixmap, 0xFFFFFFFF).data
        except error.XError:
            return None


def blue_pixels(data):
    return sum(1 for v in array.array("I", data) if v & 0xFFFFFF == DUMP_BLUE)


def save_ppm(path, width, height, data):
    rgb = bytearray()
    for v in array.array("I", data):
        rgb += bytes(((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF))
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height) + bytes(rgb))


def one_run(watcher, binary, path, env, reference):
    """Starts the program, waits until its window is drawn, ends it. Returns the
    seconds to the window being mapped and to it being drawn, and its pixels."""
    t0 = time.perf_counter()
    proc = subprocess.Popen([binary, path], env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    mapped = drawn = None
    shot = None
    try:
        deadline = t0 + TIMEOUT
        win = None
        while time.perf_counter() < deadline:
            if proc.poll() is not None:
                raise RuntimeError("the program exited with %d" % proc.returncode)
            if win is None:
                win = watcher.viewable_window_of(proc.pid)
                if win is None:
                    time.sleep(0.001)
                    continue
                mapped = time.perf_counter() - t0
            if not watcher.title(win).startswith("Editing "):
                time.sleep(0.001)
                continue
            if reference is None:
                # The warm-up run: let everything settle, then record the picture.
                time.sleep(SETTLE)
                shot = watcher.pixels(win)
                drawn = time.perf_counter() - t0
                break
            shot = watcher.pixels(win)
            if shot is not None and shot[2] == reference[2]:
                drawn = time.perf_counter() - t0
                break
            time.sleep(0.001)
        if drawn is None:
            raise RuntimeError("the window was not drawn within %gs" % TIMEOUT)
    finally:
        stop(proc)
    return mapped, drawn, shot


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--binary", default=os.path.join(here, "..", "build", "bench", "src",
                                                         "byteloom"))
    parser.add_argument("--keep", metavar="DIR", help="save the drawn window as DIR/startup.ppm")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    if not os.access(binary, os.X_OK):
        sys.exit("no program at %s; build it with: cmake --preset bench && "
                 "cmake --build --preset bench --target byteloom" % binary)

    with tempfile.TemporaryDirectory(prefix="bench_startup-") as work:
        path = os.path.join(work, "sixteen.bin")
        # Every byte value on every page: byte i is i * 131 + i / 512 (mod 256).
        page = bytes((i * 131) & 0xFF for i in range(512))
        with open(path, "wb") as f:
            f.write(b"".join(page.translate(bytes((b + k) & 0xFF for b in range(256)))
                             for k in range(FILE_SIZE // 512)))
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=work)
        env.pop("WAYLAND_DISPLAY", None)

        xvfb = XvfbServer(os.path.join(work, "xvfb.log")).start(timeout=TIMEOUT)
        name = xvfb.display_name
        try:
            env["DISPLAY"] = name
            watcher = Watcher(name)
            _, _, reference = one_run(watcher, binary, path, env, None)
            if reference is None:
                sys.exit("the warm-up run's window could not be read")
            blue = blue_pixels(reference[2])
            if args.keep:
                save_ppm(os.path.join(args.keep, "startup.ppm"), *reference)
            # A page of dump text is tens of thousands of blue pixels; the start-up
            # text alone is far fewer.
            if blue < 10000:
                sys.exit("the drawn window shows only %d pixels of dump text" % blue)
            print("window %dx%d, %d pixels of dump text, display %s"
                  % (reference[0], reference[1], blue, name))

            mapped_times, drawn_times = [], []
            for i in range(args.runs):
                mapped, drawn, _ = one_run(watcher, binary, path, env, reference)
                mapped_times.append(mapped)
                drawn_times.append(drawn)
                print("run %2d: mapped %.3f s, drawn %.3f s" % (i + 1, mapped, drawn))
            print("drawn:  min %.3f s, median %.3f s, max %.3f s"
                  % (min(drawn_times), statistics.median(drawn_times), max(drawn_times)))
            print("mapped: min %.3f s, median %.3f s"
                  % (min(mapped_times), statistics.median(mapped_times)))
        finally:
            xvfb.stop()


if __name__ == "__main__":
    main()
