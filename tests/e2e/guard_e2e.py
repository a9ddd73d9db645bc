#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""End-to-end test of the guard against changes made on disk by another program.

The program is started on a file; another program (this script) then rewrites
the file behind its back. Save Changes (the popup menu's, Ctrl+S) asks whether
to replace the other program's file: No leaves its bytes and keeps the edits
unsaved, Yes writes ours. With nothing unsaved, coming back to the window (the
keyboard focus taken away and given back) asks once whether to load the file
again; Yes shows the new bytes on the page that was shown. Usage:

    guard_e2e.py PATH/TO/byteloom [--keep] [SCENARIO ...]
"""

import os
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import editor_e2e  # noqa: E402
import questions_e2e  # noqa: E402
import shortcuts_e2e  # noqa: E402
import xsession  # noqa: E402
from editor_e2e import check  # noqa: E402
from Xlib import X  # noqa: E402


def other_bytes(length, seed):
    """What the other program writes: every value, in another order than the
    session's sample."""
    return bytes((i * 151 + seed * 29 + (i >> 7)) & 0xFF for i in range(length))


def rewrite_in_place(path, data):
    """Another program opens the file and writes it again: the same inode."""
    with open(path, "r+b") as f:
        f.write(data)
        f.truncate()


def replace_by_rename(path, data):
    """Another program (a build, say) writes a new file and renames it over."""
    fresh = path + ".new"
    with open(fresh, "wb") as f:
        f.write(data)
    os.replace(fresh, path)


def read(path):
    with open(path, "rb") as f:
        return f.read()


class Elsewhere:
    """A window of this script's own, to take the keyboard focus away from the
    program as switching to another program does. In the screen's corner, clear
    of the program's window (centred), which screenshots would show it over."""

    def __init__(self, s):
        x = s.program.x
        self.x = x
        self.win = x.root.create_window(0, 0, 40, 40, 0, x.dpy.screen().root_depth,
                                        X.InputOutput, X.CopyFromParent,
                                        background_pixel=x.dpy.screen().white_pixel)
        self.win.set_wm_name("Elsewhere")
        self.win.map()
        x.dpy.sync()
        # Shown (under a window manager: framed) before the test notes which
        # windows are up.
        ok, _ = xsession.wait_for(lambda: (self.win.id in x.mapped_toplevels(), None), 20.0)
        check(ok, "the other window did not come up")

    def come_back(self, s, away=1.0):
        """The focus goes to the other window for `away` seconds, then back to
        the program's."""
        ok, _ = xsession.wait_for(lambda: (self.win.get_attributes().map_state == X.IsViewable,
                                           None), 20.0)
        check(ok, "the other window was not mapped")
        s.program.activate(self.win.id)
        # The toolkit takes its window as inactive a while after the focus left (it
        # waits for the focus to come back at once); nothing outside shows when.
        time.sleep(away)
        s.program.activate(s.window)

    def come_back_asked(self, s, known, title):
        """Away and back until the program brings up box `title` (a busy machine
        may take long to see the window go: the time away doubles each round)."""
        away = 0.5
        while True:
            self.come_back(s, away)
            box = shortcuts_e2e.wait_new_named(s, known, title, timeout=3.0 + away)
            if box is not None or away >= 8.0:
                break
            away *= 2
        check(box is not None, "coming back to the window brought up no %r box" % title)
        s.shot("load-again", box)
        return box


def no_new_box(s, known, seconds=2.0):
    """Nothing comes up within `seconds`."""
    time.sleep(seconds)
    new = [w for w in s.program.x.mapped_toplevels() if w not in known]
    check(not new, "a box came up: %r" % [s.program.x.name_of(w) for w in new])


def open_and_edit(s):
    editor_e2e.step_open(s, [s.path])
    editor_e2e.step_check_first_page(s)
    editor_e2e.step_edit_byte(s, row=2, col=5, value=0x5A if s.data[0x25] != 0x5A else 0x5B)


def save_changes_asks(s, key=None):
    """Save Changes from the popup menu, or by `key`; the guard's Yes/No question
    it brings up."""
    known = set(s.program.x.mapped_toplevels())
    if key is None:
        editor_e2e.step_menu(s, "Save Changes")
    else:
        s.program.focus(s.window)
        s.program.type_keys(key)
    box = questions_e2e.wait_box(s, known, "Byteloom", "changed-on-disk")
    check(not questions_e2e.offers_close(s, box),
          "the question asks the window manager for a close button")
    return box


def scenario_save_no_keeps_theirs(s):
    """After an edit the file is rewritten in place: Save Changes asks, No
    writes nothing; the edits stay unsaved (closing asks about them)."""
    original = bytes(s.data)
    open_and_edit(s)
    theirs = other_bytes(len(original), 1)
    rewrite_in_place(s.path, theirs)
    box = save_changes_asks(s)
    editor_e2e.step_check_file(s, theirs)  # nothing written while the question is up
    s.program.focus(box)
    s.program.type_keys("n")
    questions_e2e.wait_gone(s, box, "the question")
    # Nothing written after No either: once the program has ended, all it wrote is there.
    editor_e2e.step_close(s, answer="n")
    editor_e2e.step_check_file(s, theirs)


def scenario_save_yes_writes_ours(s):
    """After an edit another program replaces the file: Ctrl+S asks, Yes writes
    the document; closing then asks nothing."""
    open_and_edit(s)
    replace_by_rename(s.path, other_bytes(3000, 2))
    box = save_changes_asks(s, key="ctrl+s")
    s.program.focus(box)
    s.program.type_keys("y")
    editor_e2e.step_check_file(s, s.data, timeout=20.0)
    questions_e2e.wait_gone(s, box, "the question")
    # Saved: the page shows no highlight, and the window closes without a question.
    s.program.focus(s.window)
    editor_e2e.step_expect_page(s, 0, "saved")
    editor_e2e.step_close(s)
    editor_e2e.step_check_file(s, s.data)


def scenario_activation_reloads(s):
    """Nothing unsaved, page 2 shown; the file is rewritten in place. Coming
    back to the window asks whether to load it again; Yes shows the new bytes
    on page 2. Coming back again asks nothing."""
    editor_e2e.step_open(s, [s.path])
    editor_e2e.step_check_first_page(s)
    editor_e2e.step_jump(s, "400", 0x400)
    elsewhere = Elsewhere(s)
    theirs = other_bytes(len(s.data), 3)
    rewrite_in_place(s.path, theirs)
    known = set(s.program.x.mapped_toplevels())
    box = elsewhere.come_back_asked(s, known, "Byteloom")
    s.program.focus(box)
    s.program.type_keys("y")
    questions_e2e.wait_gone(s, box, "the question")
    s.data = bytearray(theirs)
    s.program.focus(s.window)
    editor_e2e.step_expect_page(s, 0x400, "loaded-again")
    elsewhere.come_back(s)
    no_new_box(s, known)
    editor_e2e.step_close(s)
    editor_e2e.step_check_file(s, theirs)


def scenario_activation_declined(s):
    """No at the offer to load again: the document stays as it was, and coming
    back once more does not ask again; Save Changes then asks before it
    replaces the other program's file."""
    editor_e2e.step_open(s, [s.path])
    editor_e2e.step_check_first_page(s)
    elsewhere = Elsewhere(s)
    theirs = other_bytes(len(s.data), 4)
    replace_by_rename(s.path, theirs)
    known = set(s.program.x.mapped_toplevels())
    box = elsewhere.come_back_asked(s, known, "Byteloom")
    s.program.focus(box)
    s.program.type_keys("n")
    questions_e2e.wait_gone(s, box, "the question")
    s.program.focus(s.window)
    editor_e2e.step_expect_page(s, 0, "kept")
    elsewhere.come_back(s)
    no_new_box(s, known)
    box = save_changes_asks(s)
    s.program.focus(box)
    s.program.type_keys("n")
    questions_e2e.wait_gone(s, box, "the question")
    editor_e2e.step_close(s)
    editor_e2e.step_check_file(s, theirs)


SCENARIOS = {
    "save-no-keeps-theirs": scenario_save_no_keeps_theirs,
    "save-yes-writes-ours": scenario_save_yes_writes_ours,
    "activation-reloads": scenario_activation_reloads,
    "activation-declined": scenario_activation_declined,
}


def main(argv):
    return editor_e2e.run_scenarios(argv, __doc__, SCENARIOS, "guard")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
