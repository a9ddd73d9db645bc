#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""End-to-end test of the window on the desktop, in a real X server.

The main window asks for its designed client area (633 x 389 pixels at 96 dpi)
as its least size and stays resizable: WM_NORMAL_HINTS say so, and under a window
manager a request to make it smaller leaves it that large while a larger size is
taken. A Yes/No question offers no maximising, and a minimise through the window
manager (openbox draws that button on every window) brings the question and the
window back at once, still waiting for Yes or No. Usage:

    window_e2e.py PATH/TO/byteloom [--keep] [--desktop=bare|openbox] [SCENARIO ...]

The scenarios that need a window manager run only under one (--desktop=openbox).
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import editor_e2e  # noqa: E402
import questions_e2e  # noqa: E402
import xsession  # noqa: E402
from editor_e2e import WINDOW_SIZE, check  # noqa: E402
from Xlib import X, protocol  # noqa: E402

# WM_NORMAL_HINTS flags (ICCCM 4.1.2.3).
P_MIN_SIZE, P_MAX_SIZE = 16, 32
# _MOTIF_WM_HINTS: its flags word and the function bits.
MWM_HINTS_FUNCTIONS = 1
MWM_FUNC_ALL, MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 1, 8, 16, 32


def normal_hints(s, wid):
    hints = s.program.x.window(wid).get_wm_normal_hints()
    check(hints is not None, "the window has no WM_NORMAL_HINTS")
    return hints


def wait_size(s, wid, test, what):
    """Waits until the window's size passes `test(w, h)`; returns the size."""
    ok, size = xsession.wait_for(lambda: (lambda g: (test(g[2], g[3]), g[2:]))(
        s.program.x.geometry(wid)), 20.0)
    check(ok, "%s: the window is %dx%d" % ((what,) + tuple(size)))
    return size


def scenario_minimum_size(s):
    """The hints give the designed client area as the least size and leave the
    window resizable; a window manager keeps it from being made smaller."""
    editor_e2e.step_open(s, [s.path])
    editor_e2e.step_check_first_page(s)
    hints = normal_hints(s, s.window)
    check(hints.flags & P_MIN_SIZE and (hints.min_width, hints.min_height) == WINDOW_SIZE,
          "WM_NORMAL_HINTS give no least size of %dx%d (flags %#x, least %dx%d)"
          % (WINDOW_SIZE + (hints.flags, hints.min_width, hints.min_height)))
    check(not hints.flags & P_MAX_SIZE
          or (hints.max_width > WINDOW_SIZE[0] and hints.max_height > WINDOW_SIZE[1]),
          "the window may not grow: greatest size %dx%d" % (hints.max_width, hints.max_height))
    if not s.server.managed:
        return  # with no window manager nobody holds a resize to the hints
    # The way a tiling layout or the user's drag asks for a size.
    s.program.xdotool("windowsize", s.window, WINDOW_SIZE[0] // 2, WINDOW_SIZE[1] // 2)
    s.program.xdotool("windowsize", s.window, WINDOW_SIZE[0] + 100, WINDOW_SIZE[1] + 60)
    wait_size(s, s.window, lambda w, h: (w, h) == (WINDOW_SIZE[0] + 100, WINDOW_SIZE[1] + 60),
              "a larger size was not taken")
    s.program.xdotool("windowsize", s.window, WINDOW_SIZE[0] // 2, WINDOW_SIZE[1] // 2)
    # The window manager answers the request with a size; once it has (the
    # larger one is gone), the window is no smaller than its least size.
    w, h = wait_size(s, s.window,
                     lambda w, h: (w, h) != (WINDOW_SIZE[0] + 100, WINDOW_SIZE[1] + 60),
                     "the request for a smaller size was not answered")
    check(w >= WINDOW_SIZE[0] and h >= WINDOW_SIZE[1],
          "asked for %dx%d, the window manager made the window %dx%d, below its least size"
          % (WINDOW_SIZE[0] // 2, WINDOW_SIZE[1] // 2, w, h))
    editor_e2e.step_close(s)


def motif_functions(s, wid):
    """The functions _MOTIF_WM_HINTS asks for, as bits of their own (all of them
    without the hint, or with MWM_FUNC_ALL: all but the ones named)."""
    x = s.program.x
    atom = x.atom("_MOTIF_WM_HINTS")
    prop = x.window(wid).get_full_property(atom, atom)
    every = MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE | MWM_FUNC_CLOSE | 0x6
    if prop is None or not prop.value[0] & MWM_HINTS_FUNCTIONS:
        return every
    functions = prop.value[1]
    return every & ~functions if functions & MWM_FUNC_ALL else functions


def allowed_actions(s, wid):
    x = s.program.x
    prop = x.window(wid).get_full_property(x.atom("_NET_WM_ALLOWED_ACTIONS"), X.AnyPropertyType)
    return {x.dpy.get_atom_name(a) for a in (prop.value if prop is not None else [])}


def request_state(s, wid, action, atom):
    """Asks the window manager for a _NET_WM_STATE change, as a pager does."""
    x = s.program.x
    event = protocol.event.ClientMessage(
        window=x.window(wid), client_type=x.atom("_NET_WM_STATE"),
        data=(32, [action, x.atom(atom), 0, 2, 0]))
    x.root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    x.dpy.sync()


def scenario_question_minimise(s):
    """At the question about unsaved edits: no maximising; a minimise brings the
    question and the window back, and the question still takes its answer."""
    editor_e2e.step_open(s, [s.path])
    editor_e2e.step_check_first_page(s)
    editor_e2e.step_edit_byte(s, row=4, col=7, value=0x2A if s.data[0x47] != 0x2A else 0x2B)
    box = questions_e2e.close_main_window(s)
    s.program.focus(box)
    # The hints that metacity, kwin and most others follow (openbox does not).
    functions = motif_functions(s, box)
    for bit, what in ((MWM_FUNC_MINIMIZE, "minimise"), (MWM_FUNC_MAXIMIZE, "maximise"),
                      (MWM_FUNC_CLOSE, "close")):
        check(not functions & bit, "the question asks the window manager for %s (Motif "
              "functions %#x)" % (what, functions))
    actions = allowed_actions(s, box)
    check(actions, "the window manager lists no allowed actions for the question")
    check(not actions & {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"},
          "the window manager offers to maximise the question")
    _, _, w, h = s.program.x.geometry(box)
    request_state(s, box, 1, "_NET_WM_STATE_MAXIMIZED_HORZ")
    # What the title bar's minimise button does: the question goes iconic (and,
    # being a box of the window, the window with it). The window manager unmaps
    # it then; that unmap, read from the event queue, shows that the minimise
    # happened however soon the question came back.
    x = s.program.x
    x.window(box).change_attributes(event_mask=X.StructureNotifyMask)
    x.dpy.sync()
    s.program.xdotool("windowminimize", box)

    def unmapped():
        while x.dpy.pending_events():
            ev = x.dpy.next_event()
            if ev.type == X.UnmapNotify and ev.window.id == box:
                return True, None
        return False, None

    ok, _ = xsession.wait_for(unmapped, 20.0)
    check(ok, "the window manager did not minimise the question")

    def back():
        shown = s.program.x.mapped_toplevels()
        return box in shown and s.window in shown, "question %s, window %s" % (
            "shown" if box in shown else "hidden", "shown" if s.window in shown else "hidden")

    ok, detail = xsession.wait_for(back, 20.0)
    check(ok, "after a minimise at the question: %s" % detail)
    check(s.program.x.geometry(box)[2:] == (w, h), "the question changed its size from %dx%d "
          "to %dx%d" % ((w, h) + tuple(s.program.x.geometry(box)[2:])))
    s.shot("question-back", box)
    check(s.program.running(), "the program ended at the minimise")
    s.program.activate(box)
    s.program.type_keys("y")
    status = s.program.wait_exit(timeout=20.0)
    check(status == 0, "the program ended with status %s after Yes" % status)
    editor_e2e.step_check_file(s, s.data)


def scenarios():
    chosen = {"minimum-size": scenario_minimum_size}
    if xsession.desktop() != "bare":
        chosen["question-minimise"] = scenario_question_minimise
    return chosen


def main(argv):
    try:
        editor_e2e.take_desktop_option(argv)
    except RuntimeError as exc:
        print("FAIL: %s" % exc)
        return 2
    return editor_e2e.run_scenarios(argv, __doc__, scenarios(), "window")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
