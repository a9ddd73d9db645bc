#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Smoke test of the real program on Wayland: a private headless sway, run as a
user who is not root, real keys (wtype), real clicks (a virtual pointer) and
screenshots (grim).

Covers the start on a file, a click that opens the hex editor, typed digits, a
save by Ctrl+S, the question at closing after an edit (Yes saves), the offer to
load the file again when another program changed it while the window was away
(a switch to another workspace and back), and the least size held by sway when
the window floats and is made smaller. The window is tiled, as sway places
windows for users; the dump lies in its top-left corner. Usage:

    wayland_e2e.py PATH/TO/byteloom [--keep] [SCENARIO ...]
"""

import os
import shutil
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import editor_e2e  # noqa: E402
import guard_e2e  # noqa: E402
import waysession  # noqa: E402
import xsession  # noqa: E402
from editor_e2e import WINDOW_SIZE, check  # noqa: E402


class CornerProgram(waysession.WaylandProgram):
    """Screenshots of the main window show the designed client area at its
    top-left corner, which is what the pixel checks read; boxes come whole."""

    def screenshot(self, wid):
        img = super().screenshot(wid)
        if wid != self.main or (img.width, img.height) == WINDOW_SIZE:
            return img
        check(img.width >= WINDOW_SIZE[0] and img.height >= WINDOW_SIZE[1],
              "the window is %dx%d, smaller than its %dx%d" % ((img.width, img.height)
                                                               + WINDOW_SIZE))
        w, h = WINDOW_SIZE
        rows = [img.rgb[3 * img.width * y:3 * (img.width * y + w)] for y in range(h)]
        return xsession.Screenshot(w, h, b"".join(rows))

    def wait_window(self, name, timeout=30.0):
        wid = super().wait_window(name, timeout)
        if name.startswith("Editing "):
            self.main = wid
        return wid

    main = None


class Session(editor_e2e.Session):
    def __init__(self, binary, work, name):
        uid, gid = waysession.user_ids()
        if uid != os.geteuid():
            # The build may lie where that user cannot reach (under /root).
            copy = os.path.join(work, "byteloom")
            if not os.path.exists(copy):
                shutil.copy2(binary, copy)
            binary = copy
        super().__init__(binary, work, name)
        for path in (self.folder, self.path):
            os.chown(path, uid, gid)

    def start_server(self):
        self.server = waysession.SwayServer(self.work, self.name).start()

    def start_program(self, args):
        self.program = CornerProgram(self.binary, args, self.server,
                                     os.path.join(self.work, self.name + "-byteloom.log"),
                                     self.folder).start()


def scenario_edit_save_close(s):
    """Start, click, type, Ctrl+S; another edit, and Yes at the question at
    closing saves it."""
    editor_e2e.step_open(s, [s.path])
    editor_e2e.step_check_first_page(s)
    editor_e2e.step_edit_byte(s, row=2, col=4, value=0x4D if s.data[0x24] != 0x4D else 0x4E)
    s.program.type_keys("ctrl+s")
    editor_e2e.step_check_file(s, s.data, timeout=20.0)
    editor_e2e.step_expect_page(s, 0, "saved")
    editor_e2e.step_edit_byte(s, row=7, col=9, value=0x57 if s.data[0x79] != 0x57 else 0x58)
    editor_e2e.step_close(s, answer="y")
    editor_e2e.step_check_file(s, s.data)


def away_and_back(s, known):
    """To another workspace and back, until the program asks (the time away
    doubles each round: the toolkit may take a while to see the window go)."""
    hold = 0.25
    for _ in range(5):
        s.server.swaymsg("workspace", "2")
        xsession.wait_for(lambda: (s.window not in s.program.x.mapped_toplevels(), None), 5.0)
        time.sleep(hold)  # the user's time away
        s.server.swaymsg("workspace", "1")
        box = s.program.wait_new_window(known, timeout=2 * hold + 1.0)
        if box is not None:
            return box
        hold *= 2
    raise editor_e2e.Failure("coming back to the window asked nothing")


def scenario_reload_offer(s):
    """Another program rewrites the file; coming back to the window offers to
    load it again, and Yes shows its bytes."""
    editor_e2e.step_open(s, [s.path])
    editor_e2e.step_check_first_page(s)
    theirs = guard_e2e.other_bytes(len(s.data), 5)
    guard_e2e.rewrite_in_place(s.path, theirs)
    known = set(s.program.x.mapped_toplevels())
    box = away_and_back(s, known)
    check(s.program.x.name_of(box) == "Byteloom", "the box is named %r"
          % s.program.x.name_of(box))
    s.shot("load-again", box)
    s.program.focus(box)
    s.program.type_keys("y")
    check(s.program.wait_gone(box), "the question stayed up after Yes")
    s.data = bytearray(theirs)
    s.program.focus(s.window)
    editor_e2e.step_expect_page(s, 0, "loaded-again")
    editor_e2e.step_close(s)
    editor_e2e.step_check_file(s, theirs)


def scenario_least_size(s):
    """Floating and made smaller than its design (as a drag or a layout asks),
    the window keeps its least size; made larger it grows."""
    editor_e2e.step_open(s, [s.path])
    editor_e2e.step_check_first_page(s)
    # A click that repaints: the toolkit hands a size hint to the compositor with
    # the next frame it commits, which the start-up frames may have gone before.
    s.program.click(s.window, editor_e2e.AREA_X + editor_e2e.hex_cell_x(3) + 6,
                    editor_e2e.AREA_Y + 6)
    def selected(img):
        return editor_e2e.highlighted_problems(img, "hex cell of the clicked byte",
                                               editor_e2e.hex_cell_x(3), 0,
                                               editor_e2e.HEX_CELL_W, editor=True)

    s.wait_shot("selected", selected)
    w0, h0 = WINDOW_SIZE
    s.server.swaymsg("[con_id=%d] floating enable, resize set %d %d" % (s.window, w0 // 2,
                                                                          h0 // 2))

    def size():
        return tuple(s.program.x.geometry(s.window)[2:])

    # sway sizes the container as asked, then takes the size of the program's next
    # frame: a program that keeps its least size answers with that.
    ok, got = xsession.wait_for(lambda: (lambda g: (g[0] < 1000 and g[0] >= w0 and g[1] >= h0,
                                                    g))(size()), 20.0)
    check(ok, "asked for %dx%d, sway made the window %dx%d, not floating or below its least "
          "size %dx%d" % ((w0 // 2, h0 // 2) + got + WINDOW_SIZE))
    # sway's size counts its border and title bar too.
    s.server.swaymsg("[con_id=%d] resize set %d %d" % (s.window, w0 + 100, h0 + 100))
    ok, got = xsession.wait_for(lambda: (lambda g: (g[0] > w0 + 50 and g[1] > h0 + 50, g))(
        size()), 20.0)
    check(ok, "asked for %dx%d, the window is %dx%d" % ((w0 + 100, h0 + 100) + got))
    s.wait_shot("larger", selected)
    editor_e2e.step_close(s)


SCENARIOS = {
    "edit-save-close": scenario_edit_save_close,
    "reload-offer": scenario_reload_offer,
    "least-size": scenario_least_size,
}


def prepare(work):
    # The program's user reaches its files through the work folder.
    os.chmod(work, 0o755)


def main(argv):
    return editor_e2e.run_scenarios(argv, __doc__, SCENARIOS, "wayland",
                                    tools=("sway", "swaymsg", "wtype", "grim", "setpriv"),
                                    new_session=Session, prepare=prepare, desktop="sway")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
