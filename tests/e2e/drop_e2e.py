#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""End-to-end test: files dropped on the real window through the X drag-and-drop
protocol (XDND), as a file manager drops them.

The test is the drag source: it owns the drag selection, hands over a
text/uri-list, and reads the window's answers (XdndStatus while the drag moves,
XdndFinished after the drop). Steps, on one running program:

1. With the hex editor open, a Shift-drag is dropped onto the editor. The source
   offers Move, Copy and Link and proposes Move: as a Qt-based file manager does,
   it lists its proposal first and Shift is held. The answer is Copy, never Move,
   and the dropped file opens.
2. A source that offers only Move is refused; nothing opens.
3. A file whose name holds the byte 0xE9 (not UTF-8), dropped on the scroll bar,
   opens; the caption shows the name with U+FFFD.

Usage:

    drop_e2e.py PATH/TO/byteloom [--keep]
"""

import os
import shutil
import signal
import sys
import tempfile
import time
import traceback
import urllib.parse

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession  # noqa: E402
from editor_e2e import (AREA_X, AREA_Y, CELL_H, Failure, SCROLL_BAR_X, check,  # noqa: E402
                        hex_cell_x, highlighted_problems, sample_bytes, take_desktop_option,
                        HEX_CELL_W)
from Xlib import X, Xatom, protocol  # noqa: E402

XDND_VERSION = 5


class DragSource:
    """The source side of XDND on its own X connection and window."""

    def __init__(self, display_name):
        self.x = xsession.XClient(display_name)
        self.dpy = self.x.dpy
        self.window = self.x.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        atom = self.dpy.intern_atom
        self.atoms = {name: atom(name) for name in (
            "XdndAware", "XdndEnter", "XdndPosition", "XdndStatus", "XdndLeave", "XdndDrop",
            "XdndFinished", "XdndSelection", "XdndActionList", "XdndActionCopy",
            "XdndActionMove", "XdndActionLink", "text/uri-list")}
        self.names = {v: k for k, v in self.atoms.items()}
        self.uri_list = b""

    def close(self):
        self.window.destroy()
        self.x.close()

    def action_name(self, value):
        return self.names.get(value, "none" if value == 0 else "atom %d" % value)

    def send(self, target, kind, data):
        event = protocol.event.ClientMessage(
            window=target, client_type=self.atoms[kind], data=(32, data + [0] * (5 - len(data))))
        target.send_event(event, event_mask=X.NoEventMask)
        self.dpy.flush()

    def serve(self, ev):
        """Answers the target's request for the dragged data."""
        prop = ev.property
        if ev.selection == self.atoms["XdndSelection"] and ev.target == self.atoms["text/uri-list"]:
            ev.requestor.change_property(ev.property, ev.target, 8, self.uri_list)
        else:
            prop = X.NONE
        notify = protocol.event.SelectionNotify(time=ev.time, requestor=ev.requestor,
                                                selection=ev.selection, target=ev.target,
                                                property=prop)
        ev.requestor.send_event(notify, event_mask=X.NoEventMask)
        self.dpy.flush()

    def wait_message(self, kind, timeout=20.0):
        """The data of the next client message `kind`, serving data requests
        meanwhile; None when none comes in time."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            while self.dpy.pending_events():
                ev = self.dpy.next_event()
                if ev.type == X.SelectionRequest:
                    self.serve(ev)
                elif ev.type == X.ClientMessage and ev.client_type == self.atoms[kind]:
                    return list(ev.data[1])
            time.sleep(0.02)
        return None

    def drag(self, target_id, root_xy, paths, offered):
        """Drags `paths` (bytes) over the target window at root coordinates and,
        unless the answer refuses it, drops them there. `offered` are the
        actions the source offers, its proposal first. Returns (status data,
        finished data or None)."""
        target = self.dpy.create_resource_object("window", target_id)
        aware = target.get_full_property(self.atoms["XdndAware"], Xatom.ATOM)
        check(aware is not None and aware.value[0] >= XDND_VERSION,
              "the window does not take drags (XdndAware: %r)" % (aware and aware.value))
        self.uri_list = b"".join(b"file://" + urllib.parse.quote_from_bytes(p).encode() + b"\r\n"
                                 for p in paths)
        self.window.set_selection_owner(self.atoms["XdndSelection"], X.CurrentTime)
        self.window.change_property(self.atoms["XdndActionList"], Xatom.ATOM, 32,
                                    [self.atoms[a] for a in offered])
        me = self.window.id
        self.send(target, "XdndEnter", [me, XDND_VERSION << 24, self.atoms["text/uri-list"]])
        x, y = root_xy
        self.send(target, "XdndPosition", [me, 0, (x << 16) | y, X.CurrentTime,
                                           self.atoms[offered[0]]])
        status = self.wait_message("XdndStatus")
        check(status is not None, "no XdndStatus for the drag")
        if not status[1] & 1:
            self.send(target, "XdndLeave", [me])
            return status, None
        self.send(target, "XdndDrop", [me, 0, X.CurrentTime])
        finished = self.wait_message("XdndFinished")
        check(finished is not None, "no XdndFinished after the drop")
        return status, finished


class Session:
    def __init__(self, binary, work):
        self.binary = binary
        self.work = work
        self.folder = os.path.join(work, "drop files")
        os.makedirs(self.folder)
        self.files = {}
        for name, length in ((b"first.bin", 2000), (b"second file.bin", 700),
                             (b"caf\xe9.bin", 1500)):
            path = os.path.join(os.fsencode(self.folder), name)
            with open(path, "wb") as f:
                f.write(sample_bytes(length))
            self.files[name] = path
        self.server = None
        self.program = None
        self.source = None
        self.window = None

    def stop(self):
        if self.source is not None:
            self.source.close()
        if self.program is not None:
            self.program.stop()
        if self.server is not None:
            self.server.stop()

    def caption_of(self, name):
        return "Editing " + self.files[name].decode("utf-8", "replace")

    def root_xy(self, x, y):
        """Root coordinates of a point of the main window."""
        win = self.program.x.dpy.create_resource_object("window", self.window)
        at = win.translate_coords(self.program.x.root, 0, 0)
        return -at.x + x, -at.y + y

    def wait_caption(self, caption, timeout=20.0):
        ok, seen = xsession.wait_for(
            lambda: (lambda n: (n == caption, n))(self.program.x.name_of(self.window)), timeout)
        check(ok, "caption %r, expected %r" % (seen, caption))

    def run(self):
        self.server = xsession.XvfbServer(os.path.join(self.work, "xvfb.log")).start()
        self.program = xsession.Program(self.binary, [os.fsdecode(self.files[b"first.bin"])],
                                        self.server, os.path.join(self.work, "byteloom.log"),
                                        self.folder).start()
        self.window = self.program.wait_window(self.caption_of(b"first.bin"))
        self.program.focus(self.window)
        self.source = DragSource(self.server.display_name)
        self.step_shift_drag_onto_the_editor()
        self.step_move_only_is_refused()
        self.step_byte_name_on_the_scroll_bar()

    def step_shift_drag_onto_the_editor(self):
        row, col = 3, 5
        x = AREA_X + hex_cell_x(col) + 6
        y = AREA_Y + CELL_H * row + CELL_H // 2
        self.program.click(self.window, x, y)
        ok, problems = xsession.wait_for(lambda: (lambda p: (not p, p))(highlighted_problems(
            self.program.screenshot(self.window), "hex editor", hex_cell_x(col), row,
            HEX_CELL_W, editor=True)), 20)
        check(ok, "the hex editor did not open: %s" % problems)
        # The user holds Shift, which tells the window the source proposes Move.
        self.program.xdotool("keydown", "shift")
        try:
            status, finished = self.source.drag(
                self.window, self.root_xy(x, y), [self.files[b"second file.bin"]],
                ["XdndActionMove", "XdndActionCopy", "XdndActionLink"])
        finally:
            self.program.xdotool("keyup", "shift")
        name = self.source.action_name
        check(status[1] & 1, "the drag onto the open editor was refused")
        check(status[4] == self.source.atoms["XdndActionCopy"],
              "the drag was answered with %s, not Copy" % name(status[4]))
        check(finished is not None and finished[1] & 1, "the drop was not taken")
        check(finished[2] == self.source.atoms["XdndActionCopy"],
              "the drop was finished as %s, not Copy" % name(finished[2]))
        self.wait_caption(self.caption_of(b"second file.bin"))
        print("PASS: Shift-drag onto the open editor: answered Copy, the file opened")

    def step_move_only_is_refused(self):
        status, _ = self.source.drag(self.window, self.root_xy(200, 150),
                                     [self.files[b"first.bin"]], ["XdndActionMove"])
        check(not status[1] & 1, "a drag that offers only Move was accepted as %s"
              % self.source.action_name(status[4]))
        # A second drag that is only moved about, then left: its answer comes after
        # the program has dealt with everything of the first one.
        self.source.drag(self.window, self.root_xy(200, 150), [self.files[b"first.bin"]],
                         ["XdndActionMove"])
        self.wait_caption(self.caption_of(b"second file.bin"), timeout=0)
        print("PASS: a source offering only Move is refused")

    def step_byte_name_on_the_scroll_bar(self):
        status, finished = self.source.drag(
            self.window, self.root_xy(SCROLL_BAR_X + 8, 200), [self.files[b"caf\xe9.bin"]],
            ["XdndActionCopy", "XdndActionMove", "XdndActionLink"])
        check(status[1] & 1 and finished is not None and finished[1] & 1,
              "the drop on the scroll bar was not taken")
        caption = self.caption_of(b"caf\xe9.bin")
        check("\ufffd" in caption, "the caption should show the byte as U+FFFD")
        self.wait_caption(caption)
        print("PASS: a name with byte 0xE9 dropped on the scroll bar opened as %r" % caption)


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    keep = "--keep" in argv
    if not args:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        take_desktop_option(argv)
    except RuntimeError as exc:
        print("FAIL: %s" % exc)
        return 2
    for tool in ("Xvfb", "xdotool", "import") + xsession.desktop_tools():
        if shutil.which(tool) is None:
            print("FAIL: %s is missing; run scripts/setup-deps.sh" % tool)
            return 1
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("terminated"))
    work = tempfile.mkdtemp(prefix="byteloom drop e2e ")
    s = Session(os.path.abspath(args[0]), work)
    failed = False
    try:
        s.run()
    except Exception as exc:
        failed = True
        print("FAIL: %s" % exc)
        if not isinstance(exc, Failure):
            traceback.print_exc(file=sys.stdout)
        if s.program is not None:
            print("--- program output ---\n" + s.program.log_tail())
    finally:
        s.stop()
        if keep or failed:
            print("logs: %s" % work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
