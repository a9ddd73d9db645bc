#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""End-to-end test of what a screen reader gets over AT-SPI, in a real X server.

The script runs itself in a private D-Bus session (dbus-run-session), whose
AT-SPI bus and registry start on demand, and reads the program's accessible
tree with pyatspi while the real mouse and keys drive it: the dump's text line
by line, the editors named by their byte, the scroll bar named "Page" with the
page's offsets, the start-up text, a box's prompt and buttons, and the events
a reader is told of the changes (focus, names, text, the page). Usage:

    a11y_e2e.py PATH/TO/byteloom [--keep] [SCENARIO ...]
"""

import os
import shutil
import subprocess
import sys
import warnings

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import editor_e2e as e2e  # noqa: E402
import xsession  # noqa: E402
from editor_e2e import AREA_X, AREA_Y, CELL_H, check  # noqa: E402

INSIDE_BUS = "BYTELOOM_A11Y_E2E_BUS"  # set in the run inside the private session
TIMEOUT = 10.0
STARTUP_LINES = [
    "Quimbys Byteloom v.1",
    "Drop File here to edit",
    "Note: If you change the font size, face or",
    "picDisp Scale mode you will break everything...",
    "so ughh...dont ! :P",
    "pssst...Dont let this cheesy start up screen sway",
    "you..this is a decent framework.",
]
JUMP_PROMPT = "Enter Hex Offset to jump to, note it will be stepped to &H200 boundry"

Atspi = None  # imported inside the private session only
GLib = None


def display_char(b):
    """The dump's character for a byte: 33-126 as themselves, 192-255 as the
    OEM 437 glyph, others as "."."""
    if 33 <= b <= 126:
        return chr(b)
    if b >= 192:
        return bytes([b]).decode("cp437")
    return "."


def dump_lines(data, first):
    """The page at `first` as the dump writes it, one string per line."""
    lines = []
    for off in range(first, min(first + e2e.PAGE_SIZE, len(data)), 16):
        row = data[off:off + 16]
        text = ("%06X   " % off + "".join("%02X " % b for b in row)).ljust(57)
        lines.append(text + "   " + "".join(display_char(b) for b in row))
    return lines


# ---------------------------------------------------------------- AT-SPI access

def text_of(acc):
    return Atspi.Text.get_text(acc, 0, Atspi.Text.get_character_count(acc))


def has_state(acc, state):
    return acc.get_state_set().contains(state)


def descendants(acc):
    for i in range(acc.get_child_count()):
        child = acc.get_child_at_index(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def pump():
    """Lets the events that came in reach the listeners."""
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


class Reader:
    """What a screen reader is told: the events of the kinds it listens to, each
    with the role and name of its source as it came."""

    KINDS = ("focus:", "object:state-changed:focused", "object:property-change:accessible-name",
             "object:property-change:accessible-description", "object:text-changed",
             "object:value-changed")

    def __init__(self):
        self.events = []
        self.listener = Atspi.EventListener.new(self._heard)
        for kind in self.KINDS:
            self.listener.register(kind)

    def close(self):
        for kind in self.KINDS:
            self.listener.deregister(kind)

    def _heard(self, event):
        try:
            source = (event.source.get_role_name(), event.source.get_name())
        except Exception:  # the source went away
            source = (None, None)
        self.events.append((event.type, event.detail1, source, event.any_data))

    def heard(self, kind, role, name=None, detail1=None):
        """Whether an event of `kind` came from an object of `role` (named `name`)."""
        return any(t.startswith(kind) and src[0] == role and (name is None or src[1] == name)
                   and (detail1 is None or d1 == detail1)
                   for t, d1, src, _ in self.events)


class ReaderSession(e2e.Session):
    """A session whose program is read over AT-SPI as well as seen."""

    def __init__(self, binary, work, name):
        super().__init__(binary, work, name)
        self.reader = None
        self.app = None

    def start_program(self, args):
        self.reader = Reader()
        super().start_program(args)

    def stop(self):
        if self.reader is not None:
            self.reader.close()
        super().stop()

    def wait(self, what, test, timeout=TIMEOUT):
        """Repeats `test()` (None when it holds, else what is wrong) until it holds."""
        def attempt():
            pump()
            try:
                problem = test()
            except Exception as exc:  # the tree changes under the reading
                problem = "%s: %s" % (type(exc).__name__, exc)
            return problem is None, problem

        ok, problem = xsession.wait_for(attempt, timeout, interval=0.05)
        check(ok, "%s: %s" % (what, problem))

    def application(self):
        """The program's accessible application, found by its process."""
        found = {}

        def registered():
            desktop = Atspi.get_desktop(0)
            for i in range(desktop.get_child_count()):
                app = desktop.get_child_at_index(i)
                if app is not None and app.get_process_id() == self.program.proc.pid:
                    if app.get_child_count() > 0:
                        found["app"] = app
                        return None
            return "not on the AT-SPI desktop"

        self.wait("the program's accessible tree", registered)
        self.app = found["app"]
        return self.app

    def one(self, role, name=None):
        """The one object of `role` (named `name`) in the program's tree."""
        matches = [a for a in descendants(self.app) if a.get_role_name() == role
                   and (name is None or a.get_name() == name)]
        if len(matches) != 1:
            raise LookupError("%d objects of role %r named %r" % (len(matches), role, name))
        return matches[0]

    def focused(self):
        """The object of the program with the keyboard focus, or None."""
        for acc in descendants(self.app):
            if has_state(acc, Atspi.StateType.FOCUSED):
                return acc
        return None


# ---------------------------------------------------------------- steps

def step_tree(s, first):
    """The dump, the scroll bar and the editors as a reader finds them with the
    page at `first` shown and no editor open."""
    def tree():
        dump = s.one("document frame", "Dump")
        if not has_state(dump, Atspi.StateType.READ_ONLY):
            return "the dump is not read-only"
        lines = text_of(dump).split("\n")
        want = dump_lines(s.data, first)
        if lines != want:
            wrong = [i for i in range(max(len(lines), len(want)))
                     if i >= len(lines) or i >= len(want) or lines[i] != want[i]]
            return "the dump reads %d lines, %d wrong, first %d: %r, expected %r" % (
                len(lines), len(wrong), wrong[0], lines[wrong[0]] if wrong[0] < len(lines)
                else None, want[wrong[0]] if wrong[0] < len(want) else None)
        bar = s.one("scroll bar", "Page")
        page = first // e2e.PAGE_SIZE
        last = min(first + e2e.PAGE_SIZE, len(s.data)) - 1
        if bar.get_description() != "%06X to %06X" % (first, last):
            return "the scroll bar's value reads %r" % bar.get_description()
        if Atspi.Value.get_current_value(bar) != page:
            return "the scroll bar's value is %r" % Atspi.Value.get_current_value(bar)
        editors = [a for a in descendants(s.app) if a.get_role_name() == "text"]
        if len(editors) != 2 or any(has_state(e, Atspi.StateType.SHOWING) for e in editors):
            return "expected two editors, not showing: %r" % [
                (e.get_name(), has_state(e, Atspi.StateType.SHOWING)) for e in editors]
        return None

    s.wait("the tree with the page at %06X" % first, tree)


def step_line_by_line(s):
    """The dump's lines one by one as a reader moves through them (line boundaries)."""
    dump = s.one("document frame", "Dump")
    want = dump_lines(s.data, 0)
    offset = 0
    for k, line in enumerate(want):
        # The call Qt's bridge answers (it has no GetStringAtOffset), as readers fall back on.
        got = Atspi.Text.get_text_at_offset(dump, offset, Atspi.TextBoundaryType.LINE_START)
        expected = line + ("\n" if k + 1 < len(want) else "")
        check(got.content == expected and got.start_offset == offset,
              "line %d at offset %d reads %r from %d, expected %r" % (
                  k, offset, got.content, got.start_offset, expected))
        offset = got.end_offset


def step_focus_on(s, name, text, what):
    """The keyboard focus on the editor `name` showing `text`, and a reader told so."""
    def focused():
        acc = s.focused()
        if acc is None:
            return "nothing has the focus"
        if (acc.get_role_name(), acc.get_name(), text_of(acc)) != ("text", name, text):
            return "the focus is on %s %r reading %r" % (acc.get_role_name(), acc.get_name(),
                                                         text_of(acc))
        return None

    s.wait(what, focused)


def step_click_hex(s, offset_on_page):
    row, col = divmod(offset_on_page, 16)
    s.program.click(s.window, AREA_X + e2e.hex_cell_x(col) + 6, AREA_Y + CELL_H * row + 6)


def step_click_char(s, offset_on_page):
    row, col = divmod(offset_on_page, 16)
    s.program.click(s.window, AREA_X + e2e.char_cell_x(col) + 3, AREA_Y + CELL_H * row + 6)


# ---------------------------------------------------------------- scenarios

def scenario_startup(s):
    """No file: the dump reads the start-up text; the bar is not shown."""
    s.start_program([])
    s.window = s.program.wait_window("Byteloom")
    s.application()

    def startup():
        lines = text_of(s.one("document frame", "Dump")).split("\n")
        if lines != STARTUP_LINES:
            return "the dump reads %r" % lines
        if has_state(s.one("scroll bar", "Page"), Atspi.StateType.SHOWING):
            return "the scroll bar shows"
        return None

    s.wait("the start-up text", startup)
    e2e.step_close(s)


def scenario_edit(s):
    """Load, a click on a byte, a commit of two hex digits, a page turn and a
    click in the character column, each read as a reader reads it."""
    e2e.step_open(s, [s.path])
    s.application()
    step_tree(s, 0)
    step_line_by_line(s)

    step_click_hex(s, 5)
    step_focus_on(s, "Byte 000005, hex", "%02X" % s.data[5], "after a click on byte 5")
    s.wait("a reader told of the focus", lambda: None if s.reader.heard(
        "object:state-changed:focused", "text", "Byte 000005, hex", 1) else "no focus event")

    value = 0x6D if s.data[5] != 0x6D else 0x6E
    s.reader.events.clear()
    s.program.type_keys(*("%02x" % value))
    s.data[5] = value
    step_focus_on(s, "Byte 000006, hex", "%02X" % s.data[6], "after the commit")
    s.wait("a reader told of the new name", lambda: None if s.reader.heard(
        "object:property-change:accessible-name", "text", "Byte 000006, hex")
        else "no name-change event")

    def committed():
        first = text_of(s.one("document frame", "Dump")).split("\n")[0]
        return None if first == dump_lines(s.data, 0)[0] else "line 0 reads %r" % first

    s.wait("the dump with the byte typed", committed)
    s.wait("a reader told of the dump's new text", lambda: None if s.reader.heard(
        "object:text-changed:insert", "document frame", "Dump") else "no text-changed event")

    s.reader.events.clear()
    s.program.type_keys("Next")  # Page Down in the hex editor
    step_tree(s, 0x200)
    s.wait("the focus on the page bar", lambda: None if s.focused() is not None and (
        s.focused().get_name() == "Page") else "the focus is on %r" % (
            s.focused() and s.focused().get_name()))
    s.wait("a reader told of the page's offsets", lambda: None if s.reader.heard(
        "object:property-change:accessible-description", "scroll bar", "Page")
        else "no description-change event")

    step_click_char(s, 0x13)
    step_focus_on(s, "Byte 000213, character", display_char(s.data[0x213]),
                  "after a click on byte 213's character")
    e2e.step_close(s, answer="n")


def scenario_box(s):
    """A box (JumpTo Offset, Ctrl+G) reads its prompt and its buttons."""
    e2e.step_open(s, [s.path])
    s.application()
    step_tree(s, 0)
    s.program.type_keys("ctrl+g")

    def box():
        dialogs = [a for a in descendants(s.app) if a.get_role_name() == "dialog"]
        if len(dialogs) != 1:
            return "%d dialogs" % len(dialogs)
        inside = list(descendants(dialogs[0]))
        labels = [a.get_name() for a in inside if a.get_role_name() == "label"]
        buttons = sorted(a.get_name() for a in inside if a.get_role_name() == "push button")
        if JUMP_PROMPT not in labels or buttons != ["Cancel", "OK"]:
            return "the box reads labels %r and buttons %r" % (labels, buttons)
        return None

    s.wait("the JumpTo box", box)
    s.program.type_keys("Escape")
    s.wait("the box gone", lambda: None if not any(
        a.get_role_name() == "dialog" for a in descendants(s.app)) else "the box is still up")
    e2e.step_close(s)


SCENARIOS = {
    "startup": scenario_startup,
    "edit": scenario_edit,
    "box": scenario_box,
}


def main(argv):
    global Atspi, GLib
    if os.environ.get(INSIDE_BUS) != "1":
        if shutil.which("dbus-run-session") is None:
            print("FAIL: dbus-run-session is missing; run scripts/setup-deps.sh")
            return 1
        env = dict(os.environ)
        env[INSIDE_BUS] = "1"
        return subprocess.call(["dbus-run-session", "--", sys.executable,
                                os.path.abspath(__file__)] + argv[1:], env=env)
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi as atspi, GLib as glib
    except (ImportError, ValueError) as exc:
        print("FAIL: pyatspi's Atspi is missing (%s); run scripts/setup-deps.sh" % exc)
        return 1
    Atspi, GLib = atspi, glib
    # Qt's bridge answers only the older text calls, which GI marks deprecated.
    warnings.filterwarnings("ignore", category=DeprecationWarning)
    # Qt exposes its tree only when asked to; no desktop setting asks here.
    os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    return e2e.run_scenarios(argv, __doc__, SCENARIOS, "a11y", new_session=ReaderSession)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
