# SPDX-License-Identifier: MIT
"""Plumbing for driving a real X11 program: a private Xvfb server, optionally
with a real window manager (openbox) on it, the program under test, window
lookup, screenshots, real mouse and keyboard input through xdotool, and closing
a window the way a window manager would.

The desktop comes from BYTELOOM_E2E_DESKTOP: "bare" (the default: no window
manager, so the test hands out the keyboard focus itself) or "openbox" (the
window manager places, decorates and focuses the windows, as for users).

Only the Python standard library, python3-xlib, xdotool, Xvfb, ImageMagick's
`import` and, for that desktop, openbox are used.
"""

import ctypes
import os
import select
import signal
import struct
import subprocess
import time
import zlib

from Xlib import X, Xatom, display, error, protocol

_PR_SET_PDEATHSIG = 1

DESKTOPS = ("bare", "openbox")


def desktop():
    """The desktop the tests run on, from BYTELOOM_E2E_DESKTOP."""
    name = os.environ.get("BYTELOOM_E2E_DESKTOP") or "bare"
    if name not in DESKTOPS:
        raise RuntimeError("BYTELOOM_E2E_DESKTOP=%r: expected one of %s"
                           % (name, ", ".join(DESKTOPS)))
    return name


def desktop_tools():
    """The programs the chosen desktop needs besides the X server."""
    return ("openbox",) if desktop() == "openbox" else ()


def _die_with_parent():
    # A test runner that kills this script with SIGKILL must not leave an X
    # server or the program behind.
    try:
        ctypes.CDLL("libc.so.6", use_errno=True).prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)
    except OSError:
        pass


def stop_process(proc, grace=3.0):
    """Ends one child process by its pid: SIGTERM, then SIGKILL."""
    if proc is None or proc.poll() is not None:
        return
    proc.terminate()
    try:
        proc.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait(timeout=grace)


class XvfbServer:
    """A private Xvfb on the first free display number (found by -displayfd),
    with the desktop's window manager running on it once start() returns."""

    def __init__(self, log_path, screen="1280x1024x24", dpi=96, window_manager=None):
        self.log_path = log_path
        self.screen = screen
        self.dpi = dpi
        self.window_manager = window_manager or desktop()
        self.proc = None
        self.wm_proc = None
        self.display_name = None

    @property
    def managed(self):
        """Whether a window manager places and focuses the windows."""
        return self.window_manager != "bare"

    def start(self, timeout=20.0):
        read_fd, write_fd = os.pipe()
        with open(self.log_path, "wb") as log:
            self.proc = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_fd), "-noreset", "-nolisten", "tcp",
                 "-screen", "0", self.screen, "-dpi", str(self.dpi)],
                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                pass_fds=(write_fd,), preexec_fn=_die_with_parent)
        os.close(write_fd)
        # Xvfb writes the display number once it accepts connections.
        text = b""
        deadline = time.monotonic() + timeout
        try:
            while not text.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read_fd], [], [], left)[0]:
                    raise RuntimeError("Xvfb did not report a display within %gs" % timeout)
                chunk = os.read(read_fd, 64)
                if not chunk:
                    raise RuntimeError("Xvfb exited at start-up; see %s" % self.log_path)
                text += chunk
        finally:
            os.close(read_fd)
        self.display_name = ":" + text.decode().strip()
        if self.window_manager == "openbox":
            self._start_openbox(timeout)
        return self

    def _start_openbox(self, timeout):
        # Debian's own configuration (/etc/xdg/openbox), none of the user's.
        home = self.log_path + ".openbox"
        env = dict(os.environ, DISPLAY=self.display_name)
        for var in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"):
            env[var] = os.path.join(home, var.lower())
            os.makedirs(env[var], exist_ok=True)
        with open(self.log_path + ".openbox.log", "wb") as log:
            self.wm_proc = subprocess.Popen(
                ["openbox", "--sm-disable"], env=env, stdin=subprocess.DEVNULL, stdout=log,
                stderr=subprocess.STDOUT, preexec_fn=_die_with_parent)
        # Running once it names itself on the root window.
        x = XClient(self.display_name)
        try:
            ok, _ = wait_for(lambda: (x.window_manager_name() == "Openbox", None), timeout)
        finally:
            x.close()
        if not ok:
            raise RuntimeError("openbox did not take the screen within %gs; see %s.openbox.log"
                               % (timeout, self.log_path))

    def stop(self):
        stop_process(self.wm_proc)
        stop_process(self.proc)


class Screenshot:
    """An RGB picture of a window; pixel (x, y) is relative to its top-left corner."""

    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self.rgb = rgb

    @classmethod
    def from_ppm(cls, data):
        # Header: "P6", width, height, maxval, separated by white space, with
        # optional comments; then exactly one white-space byte before the pixels.
        fields = []
        pos = 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos) + 1
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        pos += 1
        if fields[0] != b"P6":
            raise ValueError("not a binary PPM: %r" % fields[0])
        width, height, maxval = (int(f) for f in fields[1:])
        body = data[pos:]
        if maxval < 256:
            rgb = body[:width * height * 3]
        else:
            samples = struct.unpack(">%dH" % (width * height * 3), body[:width * height * 6])
            rgb = bytes(s * 255 // maxval for s in samples)
        if len(rgb) != width * height * 3:
            raise ValueError("PPM holds %d bytes of pixels, expected %d"
                             % (len(rgb), width * height * 3))
        return cls(width, height, rgb)

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]

    def pixels(self, x0, y0, w, h):
        """Pixels of a rectangle, row by row, clipped to the picture."""
        out = []
        for y in range(max(y0, 0), min(y0 + h, self.height)):
            for x in range(max(x0, 0), min(x0 + w, self.width)):
                out.append(self.pixel(x, y))
        return out

    def save_png(self, path):
        rows = b"".join(b"\x00" + self.rgb[3 * self.width * y:3 * self.width * (y + 1)]
                        for y in range(self.height))

        def chunk(kind, payload):
            return (struct.pack(">I", len(payload)) + kind + payload
                    + struct.pack(">I", zlib.crc32(kind + payload) & 0xFFFFFFFF))

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(rows, 6)))
            f.write(chunk(b"IEND", b""))


class XClient:
    """A connection to the test's X server, for what xdotool cannot do well:
    exact window names, the set of mapped top-level windows, WM_DELETE_WINDOW."""

    def __init__(self, display_name):
        self.display_name = display_name
        self.dpy = display.Display(display_name)
        self.root = self.dpy.screen().root
        self._utf8 = self.dpy.intern_atom("UTF8_STRING")
        self._net_wm_name = self.dpy.intern_atom("_NET_WM_NAME")
        self._wm_protocols = self.dpy.intern_atom("WM_PROTOCOLS")
        self._wm_delete = self.dpy.intern_atom("WM_DELETE_WINDOW")

    def close(self):
        self.dpy.close()

    def atom(self, name):
        return self.dpy.intern_atom(name)

    def window(self, wid):
        return self.dpy.create_resource_object("window", wid)

    def window_manager_name(self):
        """The name the running window manager gives itself, or None."""
        prop = self.root.get_full_property(self.atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW)
        if prop is None or not len(prop.value):
            return None
        return self.name_of(prop.value[0])

    def input_focus(self):
        """The window holding the keyboard focus (X.PointerRoot or X.NONE as such)."""
        focus = self.dpy.get_input_focus().focus
        return focus if isinstance(focus, int) else focus.id

    def transient_for(self, wid):
        """The window that `wid` is a box of (WM_TRANSIENT_FOR), or None."""
        if wid in (X.NONE, X.PointerRoot):
            return None
        try:
            prop = self.window(wid).get_full_property(Xatom.WM_TRANSIENT_FOR, Xatom.WINDOW)
        except error.BadWindow:
            return None
        return prop.value[0] if prop is not None and len(prop.value) else None

    def override_redirect(self, wid):
        """Whether the window is one the window manager leaves alone (a menu, a
        completer's popup), or is gone."""
        try:
            return bool(self.window(wid).get_attributes().override_redirect)
        except error.BadWindow:
            return True

    def name_of(self, wid):
        win = self.dpy.create_resource_object("window", wid)
        try:
            prop = win.get_full_property(self._net_wm_name, self._utf8)
            if prop is not None and prop.value:
                value = prop.value
                return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)
            prop = win.get_full_property(Xatom.WM_NAME, X.AnyPropertyType)
            if prop is not None and prop.value:
                value = prop.value
                return value.decode("latin-1") if isinstance(value, bytes) else str(value)
        except error.BadWindow:
            pass
        return None

    def _client_in(self, win):
        """The program's window inside a window manager's frame (the one with
        WM_STATE, as xprop and xwininfo find it), or None; None too while it is
        not viewable, as when the frame is about to go."""
        wm_state = self.atom("WM_STATE")
        todo = [win]
        while todo:
            w = todo.pop(0)
            if w.get_full_property(wm_state, X.AnyPropertyType) is not None:
                return w if w.get_attributes().map_state == X.IsViewable else None
            todo.extend(w.query_tree().children)
        return None

    def mapped_toplevels(self):
        """Ids of the programs' viewable top-level windows, bottom to top: the
        viewable children of the root window, or under a window manager the
        windows its frames hold, with the menus it leaves alone."""
        found = []
        for win in self.root.query_tree().children:
            try:
                attrs = win.get_attributes()
                if attrs.map_state != X.IsViewable:
                    continue
                if attrs.override_redirect:
                    found.append(win.id)
                    continue
                client = self._client_in(win)
                if client is not None:
                    found.append(client.id)
                elif self.window_manager_name() is None:
                    found.append(win.id)
            except error.BadWindow:
                pass
        return found

    def geometry(self, wid):
        """(x, y, width, height) of a window, its corner in root coordinates."""
        win = self.dpy.create_resource_object("window", wid)
        g = win.get_geometry()
        at = win.translate_coords(self.root, 0, 0)
        return -at.x, -at.y, g.width, g.height

    def send_delete_window(self, wid):
        """Asks the window to close, exactly as a window manager's close button."""
        win = self.dpy.create_resource_object("window", wid)
        event = protocol.event.ClientMessage(
            window=win, client_type=self._wm_protocols,
            data=(32, [self._wm_delete, X.CurrentTime, 0, 0, 0]))
        win.send_event(event, event_mask=X.NoEventMask)
        self.dpy.sync()


class Program:
    """The program under test, its X server connection and its input devices."""

    def __init__(self, binary, args, server, log_path, workdir):
        self.binary = binary
        self.args = list(args)
        self.server = server
        self.log_path = log_path
        self.workdir = workdir
        self.proc = None
        self.x = XClient(server.display_name)

    def env(self):
        env = dict(os.environ)
        for var in ("WAYLAND_DISPLAY", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
                    "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_FONT_DPI", "QT_ENABLE_HIGHDPI_SCALING",
                    "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_STYLE_OVERRIDE"):
            env.pop(var, None)
        env["DISPLAY"] = self.server.display_name
        env["QT_QPA_PLATFORM"] = "xcb"
        runtime = os.path.join(self.workdir, "xdg-runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env["XDG_RUNTIME_DIR"] = runtime
        # The journals of saves in place: never the user's own cache.
        env["XDG_CACHE_HOME"] = os.path.join(runtime, "cache")
        return env

    def start(self):
        with open(self.log_path, "wb") as log:
            self.proc = subprocess.Popen(
                [self.binary] + self.args, cwd=self.workdir, env=self.env(),
                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                preexec_fn=_die_with_parent)
        return self

    def stop(self):
        stop_process(self.proc)
        self.x.close()

    def log_tail(self, lines=30):
        try:
            with open(self.log_path, "rb") as f:
                return b"\n".join(f.read().splitlines()[-lines:]).decode("utf-8", "replace")
        except OSError:
            return ""

    def running(self):
        return self.proc.poll() is None

    def wait_window(self, name, timeout=30.0):
        """The mapped top-level window whose name is exactly `name`."""
        deadline = time.monotonic() + timeout
        seen = set()
        while time.monotonic() < deadline:
            if not self.running():
                raise AssertionError("the program exited with status %s before showing %r\n%s"
                                     % (self.proc.returncode, name, self.log_tail()))
            for wid in self.x.mapped_toplevels():
                current = self.x.name_of(wid)
                seen.add(current)
                if current == name:
                    return wid
            time.sleep(0.1)
        raise AssertionError("no window named %r within %gs; windows seen: %r"
                             % (name, timeout, sorted(str(s) for s in seen)))

    def wait_new_window(self, known, timeout=20.0):
        """A mapped top-level window not in `known`, or None once the program
        has ended or the time is up."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for wid in self.x.mapped_toplevels():
                if wid not in known:
                    return wid
            if not self.running():
                return None
            time.sleep(0.1)
        return None

    def wait_gone(self, wid, timeout=20.0):
        """True once window `wid` is no longer mapped."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if wid not in self.x.mapped_toplevels():
                return True
            time.sleep(0.1)
        return False

    def screenshot(self, wid):
        out = subprocess.run(["import", "-silent", "-window", hex(wid), "-depth", "8", "ppm:-"],
                             env=self.env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             timeout=30, check=False)
        if out.returncode != 0:
            raise RuntimeError("import failed: %s" % out.stderr.decode("utf-8", "replace"))
        return Screenshot.from_ppm(out.stdout)

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env(), check=True,
                       timeout=30, stdout=subprocess.DEVNULL)

    def focus(self, wid, timeout=20.0):
        """Makes sure window `wid` has the keyboard focus before keys are typed.
        With no window manager nobody gives a new window the focus, so the test
        does; under one, the window manager must have given it (a new window, or
        the window left when a box closes), and this waits for it. A menu holds
        the keyboard by its grab, whoever has the focus."""
        if not self.server.managed:
            self.xdotool("windowfocus", "--sync", wid)
            return
        if self.x.override_redirect(wid):
            return
        ok, held = wait_for(lambda: (lambda f: (f == wid, f))(self.x.input_focus()), timeout)
        if not ok:
            raise AssertionError("the window manager did not give window %#x (%r) the focus "
                                 "within %gs; window %#x (%r) has it"
                                 % (wid, self.x.name_of(wid), timeout, held,
                                    self.x.name_of(held) if held > 1 else None))

    def activate(self, wid):
        """The user switches to window `wid` (through the window manager, when
        there is one, as a click on it or Alt+Tab does)."""
        if not self.server.managed:
            self.xdotool("windowfocus", "--sync", wid)
            return
        self.xdotool("windowactivate", wid)
        # Done once it, or a box it brings up on coming back, has the focus.
        ok, held = wait_for(lambda: (lambda f: (f == wid or self.x.transient_for(f) == wid, f))(
            self.x.input_focus()), 20.0)
        if not ok:
            raise AssertionError("window %#x did not get the focus from the window manager "
                                 "within 20s; window %#x has it" % (wid, held))

    def click(self, wid, x, y, button=1):
        """A real mouse click at (x, y) relative to the window's top-left corner."""
        self.xdotool("mousemove", "--window", wid, "--sync", x, y)
        self.xdotool("click", button)

    def type_keys(self, *keysyms):
        self.xdotool("key", "--delay", 60, *keysyms)

    def type_text(self, text):
        """Types `text` character by character, as a user would."""
        self.xdotool("type", "--delay", 40, "--", text)

    def close_window(self, wid):
        self.x.send_delete_window(wid)

    def wait_exit(self, timeout=20.0):
        """The exit status, or None when the program is still running."""
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None


def wait_for(check, timeout, interval=0.15):
    """Repeats `check` (which returns (ok, detail)) until it passes or the time
    is up; returns the last (ok, detail). Painting is asynchronous, so a
    picture taken right after an input event may still show the old state."""
    deadline = time.monotonic() + timeout
    while True:
        ok, detail = check()
        if ok or time.monotonic() >= deadline:
            return ok, detail
        time.sleep(interval)
