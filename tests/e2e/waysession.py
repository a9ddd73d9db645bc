# SPDX-License-Identifier: MIT
"""Plumbing for driving the real program on Wayland: a private headless sway
(as a user who is not root, with a runtime folder of its own), the program
under test with the same methods as xsession.Program, so that editor_e2e's steps
run unchanged, real keys through wtype, screenshots through grim, and clicks
through a virtual pointer (the wlr virtual-pointer protocol, spoken here on the
Wayland socket directly).

Windows are named by sway's container ids; their pixels are read from a
screenshot of the whole output.
"""

import json
import os
import socket
import struct
import subprocess
import time

import xsession

NOBODY = 65534
OUTPUT_SIZE = (1280, 1024)
BTN_LEFT, BTN_RIGHT = 0x110, 0x111


def user_ids():
    """The user the compositor and the program run as: nobody when the test is
    root (sway is no program for root), else the test's own user."""
    if os.geteuid() == 0:
        return NOBODY, NOBODY
    return os.geteuid(), os.getegid()


def as_user(argv):
    uid, gid = user_ids()
    if uid == os.geteuid():
        return list(argv)
    return ["setpriv", "--reuid=%d" % uid, "--regid=%d" % gid, "--clear-groups", "--"] + list(argv)


class VirtualPointer:
    """A pointer device of the test's own, made through
    zwlr_virtual_pointer_manager_v1 on a Wayland connection of its own."""

    def __init__(self, socket_path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(socket_path)
        self.next_id = 2  # 1 is wl_display
        self.buffer = b""
        self.globals = {}
        registry = self._new_id()
        self._send(1, 1, struct.pack("<I", registry))  # wl_display.get_registry
        self.registry = registry
        self.roundtrip()
        if "zwlr_virtual_pointer_manager_v1" not in self.globals:
            raise RuntimeError("the compositor offers no virtual pointers")
        name, _ = self.globals["zwlr_virtual_pointer_manager_v1"]
        manager = self._new_id()
        self._send(registry, 0, struct.pack("<I", name) + self._string(
            "zwlr_virtual_pointer_manager_v1") + struct.pack("<II", 1, manager))
        self.pointer = self._new_id()
        # create_virtual_pointer(seat: none, the compositor's default; id)
        self._send(manager, 0, struct.pack("<II", 0, self.pointer))
        self.roundtrip()

    def close(self):
        self.sock.close()

    def _new_id(self):
        self.next_id += 1
        return self.next_id - 1

    @staticmethod
    def _string(text):
        data = text.encode() + b"\0"
        return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)

    def _send(self, obj, opcode, payload):
        self.sock.sendall(struct.pack("<II", obj, ((8 + len(payload)) << 16) | opcode) + payload)

    def roundtrip(self, timeout=10.0):
        """Waits until the compositor has handled every request sent so far."""
        callback = self._new_id()
        self._send(1, 0, struct.pack("<I", callback))  # wl_display.sync
        self.sock.settimeout(timeout)
        while True:
            while len(self.buffer) >= 8:
                obj, word = struct.unpack_from("<II", self.buffer)
                size, opcode = word >> 16, word & 0xFFFF
                if len(self.buffer) < size:
                    break
                body, self.buffer = self.buffer[8:size], self.buffer[size:]
                if obj == 1 and opcode == 0:  # wl_display.error
                    raise RuntimeError("Wayland error: %r" % body)
                if obj == self.registry and opcode == 0:  # wl_registry.global
                    name, length = struct.unpack_from("<II", body)
                    interface = body[8:8 + length - 1].decode()
                    version = struct.unpack_from("<I", body, 8 + length + (-length % 4))[0]
                    self.globals[interface] = (name, version)
                if obj == callback and opcode == 0:  # wl_callback.done
                    return
            chunk = self.sock.recv(4096)
            if not chunk:
                raise RuntimeError("the compositor closed the connection")
            self.buffer += chunk

    def _stamp(self):
        return int(time.monotonic() * 1000) & 0xFFFFFFFF

    def move(self, x, y):
        """Puts the pointer at output pixel (x, y)."""
        self._send(self.pointer, 1, struct.pack("<IIIII", self._stamp(), x, y, *OUTPUT_SIZE))
        self._send(self.pointer, 4, b"")  # frame
        self.roundtrip()

    def park(self):
        """Out of the way of screenshots, which show the compositor's cursor:
        the output's bottom-right corner."""
        self.move(OUTPUT_SIZE[0] - 1, OUTPUT_SIZE[1] - 1)

    def click(self, button=BTN_LEFT):
        for state in (1, 0):
            self._send(self.pointer, 2, struct.pack("<III", self._stamp(), button, state))
            self._send(self.pointer, 4, b"")
            self.roundtrip()


class SwayServer:
    """A private headless sway. Plays the part of xsession.XvfbServer."""

    managed = True

    def __init__(self, work, name):
        self.work = work
        self.runtime = os.path.join(work, name + "-runtime")
        self.log_path = os.path.join(work, name + "-sway.log")
        self.proc = None
        self.pointer = None
        self.keyboard = None
        self.socket_path = None

    def env(self):
        uid, _ = user_ids()
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.work,
               "XDG_RUNTIME_DIR": self.runtime, "LANG": "C.UTF-8"}
        if self.socket_path is not None:
            env["WAYLAND_DISPLAY"] = os.path.basename(self.socket_path)
            env["SWAYSOCK"] = self.ipc_path
        if "LSAN_OPTIONS" in os.environ:
            env["LSAN_OPTIONS"] = os.environ["LSAN_OPTIONS"]
        return env

    def start(self, timeout=30.0):
        uid, gid = user_ids()
        os.makedirs(self.runtime, mode=0o700)
        os.chown(self.runtime, uid, gid)
        config = os.path.join(self.work, "sway-config")
        with open(config, "w") as f:
            f.write("output HEADLESS-1 resolution %dx%d position 0 0\n" % OUTPUT_SIZE)
            f.write("xwayland disable\n")
        env = dict(self.env(), WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1",
                   WLR_RENDERER="pixman")
        with open(self.log_path, "wb") as log:
            self.proc = subprocess.Popen(as_user(["sway", "-c", config]), env=env,
                                         stdin=subprocess.DEVNULL, stdout=log,
                                         stderr=subprocess.STDOUT,
                                         preexec_fn=xsession._die_with_parent)

        def sockets():
            names = os.listdir(self.runtime)
            ipc = [n for n in names if n.startswith("sway-ipc.")]
            way = [n for n in names if n.startswith("wayland-") and not n.endswith(".lock")]
            if self.proc.poll() is not None:
                raise RuntimeError("sway exited at start-up; see %s" % self.log_path)
            return bool(ipc and way), (ipc, way)

        ok, (ipc, way) = xsession.wait_for(sockets, timeout)
        if not ok:
            raise RuntimeError("sway made no sockets within %gs; see %s" % (timeout, self.log_path))
        self.ipc_path = os.path.join(self.runtime, ipc[0])
        self.socket_path = os.path.join(self.runtime, way[0])
        ok, _ = xsession.wait_for(lambda: (self.swaymsg_ok("-t", "get_outputs"), None), timeout)
        if not ok:
            raise RuntimeError("sway does not answer on %s" % self.ipc_path)
        self.pointer = VirtualPointer(self.socket_path)
        self.pointer.park()
        # A keyboard that stays: each wtype brings a keyboard of its own, and with
        # none before it the seat would only now offer one to the program, which
        # would miss the first keys. This one waits a day to press a key no test
        # uses.
        self.keyboard = subprocess.Popen(as_user(["wtype", "-s", "86400000", "-k", "F24"]),
                                         env=self.env(), stdin=subprocess.DEVNULL,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                         preexec_fn=xsession._die_with_parent)
        ok, _ = xsession.wait_for(lambda: (self.has_keyboard(), None), timeout)
        if not ok:
            raise RuntimeError("sway lists no keyboard after wtype started")
        return self

    def has_keyboard(self):
        return any(d.get("type") == "keyboard" for d in self.swaymsg("-t", "get_inputs"))

    def swaymsg_ok(self, *args):
        return subprocess.run(as_user(["swaymsg"] + list(args)), env=self.env(),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=30).returncode == 0

    def swaymsg(self, *args):
        out = subprocess.run(as_user(["swaymsg", "-r"] + list(args)), env=self.env(),
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30,
                             check=False)
        if out.returncode != 0:
            raise RuntimeError("swaymsg %s: %s%s" % (" ".join(args), out.stdout.decode(),
                                                     out.stderr.decode()))
        return json.loads(out.stdout) if out.stdout.strip() else None

    def views(self):
        """The windows on screen: {con id: node}, bottom to top as sway lists them."""
        found = {}

        def walk(node, visible):
            if node.get("pid") and node.get("visible", visible):
                found[node["id"]] = node
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child, visible)

        walk(self.swaymsg("-t", "get_tree"), True)
        return found

    def stop(self):
        if self.pointer is not None:
            self.pointer.close()
        xsession.stop_process(self.keyboard)
        xsession.stop_process(self.proc)


class SwayWindows:
    """The window lookup of xsession.XClient, by sway's container ids."""

    def __init__(self, server, pid):
        self.server = server
        self.pid = pid

    def close(self):
        pass

    def _ours(self):
        return {i: n for i, n in self.server.views().items() if n["pid"] == self.pid}

    def mapped_toplevels(self):
        return list(self._ours())

    def name_of(self, wid):
        node = self.server.views().get(wid)
        return node["name"] if node is not None else None

    def geometry(self, wid):
        """(x, y, width, height) of the window's own surface on the output."""
        node = self.server.views()[wid]
        r, w = node["rect"], node["window_rect"]
        return r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"]

    def focused(self):
        return [i for i, n in self.server.views().items() if n.get("focused")]


class WaylandProgram:
    """The program under test on the sway server, as the user sway runs as.
    Offers the methods of xsession.Program that editor_e2e's steps use."""

    def __init__(self, binary, args, server, log_path, workdir):
        self.binary = binary
        self.args = list(args)
        self.server = server
        self.log_path = log_path
        self.workdir = workdir
        self.proc = None
        self.x = None

    def env(self):
        return dict(self.server.env(), QT_QPA_PLATFORM="wayland", HOME=self.workdir)

    def start(self):
        with open(self.log_path, "wb") as log:
            self.proc = subprocess.Popen(as_user([self.binary] + self.args), cwd=self.workdir,
                                         env=self.env(), stdin=subprocess.DEVNULL, stdout=log,
                                         stderr=subprocess.STDOUT,
                                         preexec_fn=xsession._die_with_parent)
        # setpriv executes the program in its own process: the same pid.
        self.x = SwayWindows(self.server, self.proc.pid)
        return self

    def stop(self):
        xsession.stop_process(self.proc)

    log_tail = xsession.Program.log_tail
    running = xsession.Program.running
    wait_exit = xsession.Program.wait_exit
    wait_new_window = xsession.Program.wait_new_window
    wait_gone = xsession.Program.wait_gone

    def wait_window(self, name, timeout=30.0):
        """The window of the program whose title is exactly `name`."""
        seen = set()

        def named():
            if not self.running():
                raise AssertionError("the program exited with status %s before showing %r\n%s"
                                     % (self.proc.returncode, name, self.log_tail()))
            for wid, node in self.x._ours().items():
                seen.add(node["name"])
                if node["name"] == name:
                    return True, wid
            return False, None

        ok, wid = xsession.wait_for(named, timeout)
        if not ok:
            raise AssertionError("no window named %r within %gs; windows seen: %r"
                                 % (name, timeout, sorted(str(s) for s in seen)))
        return wid

    def screenshot(self, wid):
        x, y, w, h = self.x.geometry(wid)
        out = subprocess.run(as_user(["grim", "-t", "ppm", "-g", "%d,%d %dx%d" % (x, y, w, h),
                                      "-"]), env=self.server.env(), stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, timeout=30, check=False)
        if out.returncode != 0:
            raise RuntimeError("grim failed: %s" % out.stderr.decode("utf-8", "replace"))
        return xsession.Screenshot.from_ppm(out.stdout)

    def focus(self, wid, timeout=20.0):
        """Waits until sway has given window `wid` the keyboard focus."""
        ok, _ = xsession.wait_for(lambda: (wid in self.x.focused(), None), timeout)
        if not ok:
            raise AssertionError("sway did not give window %r the focus within %gs"
                                 % (self.x.name_of(wid), timeout))

    def click(self, wid, x, y, button=1):
        wx, wy, _, _ = self.x.geometry(wid)
        self.server.pointer.move(wx + x, wy + y)
        self.server.pointer.click({1: BTN_LEFT, 3: BTN_RIGHT}[button])
        self.server.pointer.park()

    def wtype(self, *args):
        subprocess.run(as_user(["wtype"] + [str(a) for a in args]), env=self.server.env(),
                       check=True, timeout=30, stdout=subprocess.DEVNULL)

    def type_keys(self, *keys):
        """Keys named as xdotool names them ("d", "Return", "ctrl+s")."""
        for key in keys:
            *mods, name = key.split("+")
            args = []
            for mod in mods:
                args += ["-M", mod]
            args += ["-k", name]
            for mod in reversed(mods):
                args += ["-m", mod]
            self.wtype("-d", 30, *args)

    def type_text(self, text):
        self.wtype("-d", 30, "--", text)

    def close_window(self, wid):
        """What a window manager's close does: sway asks the window to close."""
        self.server.swaymsg("[con_id=%d] kill" % wid)
