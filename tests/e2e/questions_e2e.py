#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""End-to-end test of the Yes/No questions in a real X server.

A question is answered by Yes or No only: Escape, and the window manager's close
request (WM_DELETE_WINDOW, as its close button and Alt+F4 send it), leave it on
screen and the program running. Covers the question about unsaved edits when
the window is closed, the Confirm Overwrite question of Save As, and a save
behind Yes that fails and offers Save As. Usage:

    questions_e2e.py PATH/TO/byteloom [--keep] [SCENARIO ...]
"""

import os
import shutil
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import editor_e2e  # noqa: E402
import xsession  # noqa: E402
from editor_e2e import check  # noqa: E402

# Motif window manager hints: the close function is offered unless the hints
# say otherwise.
MWM_HINTS_FUNCTIONS = 1
MWM_FUNC_ALL = 1
MWM_FUNC_CLOSE = 0x20


def offers_close(s, wid):
    """Whether the window asks the window manager for a close button."""
    x = s.program.x
    atom = x.dpy.intern_atom("_MOTIF_WM_HINTS")
    win = x.dpy.create_resource_object("window", wid)
    prop = win.get_full_property(atom, atom)
    if prop is None or not (prop.value[0] & MWM_HINTS_FUNCTIONS):
        return True
    functions = prop.value[1]
    if functions & MWM_FUNC_ALL:  # all functions but the ones named
        return not functions & MWM_FUNC_CLOSE
    return bool(functions & MWM_FUNC_CLOSE)


def wait_box(s, known, title, label):
    """The new top-level window `title` that the last step brought up."""
    deadline = time.monotonic() + 20.0
    while time.monotonic() < deadline:
        for wid in s.program.x.mapped_toplevels():
            # Not a popup (a file dialog's completer), which bears the program's name.
            if (wid not in known and s.program.x.name_of(wid) == title
                    and not s.program.x.override_redirect(wid)):
                s.shot(label, wid)
                return wid
        check(s.program.running(), "the program ended instead of asking %r" % title)
        time.sleep(0.1)
    raise editor_e2e.Failure("no %r box came up" % title)


def check_still_asking(s, box, what):
    """After `what`, the box must still be up and the program still running.
    Tab, typed after it, moves the box's focus to its other button: once the
    picture shows that (or the box or the program is gone), the program has
    dealt with `what`, which came first."""
    before = s.program.screenshot(box).rgb
    s.program.focus(box)
    s.program.type_keys("Tab")

    def dealt_with():
        if not s.program.running() or box not in s.program.x.mapped_toplevels():
            return True, None
        try:
            return s.program.screenshot(box).rgb != before, None
        except RuntimeError:  # gone while the picture was taken
            return True, None

    ok, _ = xsession.wait_for(dealt_with, 20.0)
    check(s.program.running(), "the program ended after %s at the question" % what)
    check(box in s.program.x.mapped_toplevels(), "the question went away after %s" % what)
    check(ok, "Tab after %s did not move the focus in the question" % what)
    s.shot("after-" + what.replace(" ", "-"), box)


def refuse_escape_and_close(s, box):
    """Escape and the close request do nothing at a question."""
    check(not offers_close(s, box), "the question asks the window manager for a close button")
    s.program.focus(box)
    s.program.type_keys("Escape")
    check_still_asking(s, box, "Escape")
    s.program.close_window(box)
    check_still_asking(s, box, "a close request")


def wait_gone(s, wid, what):
    ok, _ = xsession.wait_for(lambda: (wid not in s.program.x.mapped_toplevels(), None), 20.0)
    check(ok, "%s stayed on screen" % what)


def close_main_window(s):
    known = set(s.program.x.mapped_toplevels())
    s.program.close_window(s.window)
    return wait_box(s, known, "Byteloom", "question")


def expect_exit(s):
    status = s.program.wait_exit(timeout=20.0)
    check(status is not None, "the program was still running 20 s after the answer")
    check(status == 0, "the program ended with status %s\n%s" % (status, s.program.log_tail()))


def edit_a_byte(s):
    editor_e2e.step_open(s, [s.path])
    editor_e2e.step_check_first_page(s)
    editor_e2e.step_edit_byte(s, row=1, col=3, value=0x3C if s.data[0x13] != 0x3C else 0x3D)


def scenario_unsaved_question(s):
    """Closing the window after an edit: Escape and a close request at the
    question change nothing; Yes saves and the program ends."""
    edit_a_byte(s)
    original = open(s.path, "rb").read()
    box = close_main_window(s)
    refuse_escape_and_close(s, box)
    editor_e2e.step_check_file(s, original)  # nothing written yet
    s.program.focus(box)
    s.program.type_keys("y")
    expect_exit(s)
    editor_e2e.step_check_file(s, s.data)


def scenario_overwrite_question(s):
    """Save As onto an existing file: Escape and a close request at Confirm
    Overwrite change nothing; No leaves the file as it was and the edits unsaved."""
    edit_a_byte(s)
    target = os.path.join(s.folder, "already here.bin")
    with open(target, "wb") as f:
        f.write(b"keep me")
    dialog = editor_e2e.step_open_save_as(s)
    known = set(s.program.x.mapped_toplevels())
    s.program.type_text(target)
    s.program.type_keys("Return")
    box = wait_box(s, known, "Confirm Overwrite", "confirm")
    refuse_escape_and_close(s, box)
    s.program.focus(box)
    s.program.type_keys("n")
    wait_gone(s, box, "Confirm Overwrite")
    wait_gone(s, dialog, "the Save As dialog")
    editor_e2e.step_check_file(s, b"keep me", target)
    check(s.program.x.name_of(s.window) == "Editing " + s.path,
          "after No the caption reads %r" % s.program.x.name_of(s.window))
    # The edits are still unsaved: closing asks, and No ends without a write.
    original = open(s.path, "rb").read()
    box = close_main_window(s)
    s.program.focus(box)
    s.program.type_keys("n")
    expect_exit(s)
    editor_e2e.step_check_file(s, original)
    editor_e2e.step_check_file(s, b"keep me", target)


def scenario_failed_save_offers_save_as(s):
    """The file's folder goes away while it is open: Yes at the question says
    that the file is gone, cannot write it anew, says so, and the Save As dialog
    takes the edits elsewhere."""
    # Not the session's folder, which holds the program's runtime folder.
    doomed = os.path.join(s.folder, "doomed")
    os.makedirs(doomed)
    moved = os.path.join(doomed, os.path.basename(s.path))
    os.rename(s.path, moved)
    s.path = moved
    edit_a_byte(s)
    shutil.rmtree(doomed)
    box = close_main_window(s)
    s.program.focus(box)
    known = set(s.program.x.mapped_toplevels())
    s.program.type_keys("y")
    for label in ("gone", "failure"):
        message = wait_box(s, known, "Byteloom", label)
        s.program.focus(message)
        s.program.type_keys("Return")
        wait_gone(s, message, "the %s message" % label)
    dialog = s.program.wait_window("Save File As", timeout=20.0)
    s.program.focus(dialog)
    elsewhere = os.path.join(s.work, s.name + " saved elsewhere.bin")
    s.program.type_text(elsewhere)
    s.program.type_keys("Return")
    expect_exit(s)
    editor_e2e.step_check_file(s, s.data, elsewhere)


SCENARIOS = {
    "unsaved-question": scenario_unsaved_question,
    "overwrite-question": scenario_overwrite_question,
    "failed-save-offers-save-as": scenario_failed_save_offers_save_as,
}


def main(argv):
    return editor_e2e.run_scenarios(argv, __doc__, SCENARIOS, "questions")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
