#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""End-to-end test of the window's keys, in a real X server with real keys.

Started without a file, the menu's keys do nothing, F1 lists the keys and Ctrl+O
opens a file through the real open dialog (its path typed into the dialog's file
name box); with unsaved edits Ctrl+O asks about them once a file is chosen, and
Escape in the dialog changes nothing. With a file, from the hex editor, the
character editor and the scroll bar: Ctrl+S writes the file, Ctrl+Shift+S brings
up the save dialog, Ctrl+G the input box, Shift+F10 and the Menu key the popup
menu (the window's, at the selected byte, or at the page's corner), F1 the list of
keys, which Escape closes; none of them types into an editor. Usage:

    shortcuts_e2e.py PATH/TO/byteloom [--keep] [SCENARIO ...]
"""

import os
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import editor_e2e as e2e  # noqa: E402
from editor_e2e import AREA_X, AREA_Y, CELL_H, check  # noqa: E402

FILE_SIZE = 2048  # pages 0 to 3, all full


def write_file(path, data):
    with open(path, "wb") as f:
        f.write(data)


def wait_new_named(s, known, title, timeout=20.0):
    """A mapped top-level window named `title` that is not in `known` (other new
    windows, such as a completer's popup coming and going, are passed over: a
    popup bears the program's name too, but the window manager leaves it alone)."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for wid in s.program.x.mapped_toplevels():
            if (wid not in known and s.program.x.name_of(wid) == title
                    and not s.program.x.override_redirect(wid)):
                return wid
        time.sleep(0.1)
    return None


def step_key_opens(s, keys, what, title=None):
    """Presses `keys`; a new window must come up (named `title` when given).
    Returns its id."""
    known = set(s.program.x.mapped_toplevels())
    s.program.type_keys(*keys)
    if title is None:
        wid = s.program.wait_new_window(known, timeout=20.0)
    else:
        wid = wait_new_named(s, known, title)
    check(wid is not None, "%s brought up no window%s (%s)"
          % (" ".join(keys), "" if title is None else " named %r" % title, what))
    return wid


def step_escape_closes(s, wid, what):
    """Escape at a box or menu closes it; the main window gets the keyboard back
    (with no window manager nobody else gives it)."""
    s.program.focus(wid)
    s.program.type_keys("Escape")
    check(s.program.wait_gone(wid), "Escape left %s up" % what)
    s.program.focus(s.window)


def step_keys_open_nothing(s, keys):
    """Each key brings up no window; the ones that would have come stay away."""
    known = set(s.program.x.mapped_toplevels())
    for key in keys:
        s.program.type_keys(key)
    # F1 comes last and is answered at once: everything before it has been handled.
    wid = step_key_opens(s, ["F1"], "the list of keys", "Byteloom")
    extra = set(s.program.x.mapped_toplevels()) - known - {wid}
    check(not extra, "%s brought up %d other windows" % (" ".join(keys), len(extra)))
    s.shot("key-list", wid)
    step_escape_closes(s, wid, "the list of keys")


def menu_place(s, menu):
    """Where the menu's corner lies in the main window's pixels."""
    wx, wy, _, _ = s.program.x.geometry(s.window)
    mx, my, _, h = s.program.x.geometry(menu)
    return mx - wx, my - wy, h


def step_menu_key(s, key, expect_at, label):
    """`key` opens the window's popup menu (one window, as tall as the right-click
    menu) with its corner at `expect_at` (window pixels); Escape closes it."""
    known = set(s.program.x.mapped_toplevels())
    menu = step_key_opens(s, [key], "the popup menu")
    x, y, h = menu_place(s, menu)
    s.shot(label, menu)
    extra = set(s.program.x.mapped_toplevels()) - known - {menu}
    check(not extra, "%s brought up %d windows besides the menu (a control's own menu?)"
          % (key, len(extra)))
    check(h == s.menu_height, "%s: the menu is %d px tall, the right-click menu %d px"
          % (key, h, s.menu_height))
    check(abs(x - expect_at[0]) <= 1 and abs(y - expect_at[1]) <= 1,
          "%s: the menu opened at %d,%d, expected %d,%d" % ((key, x, y) + expect_at))
    step_escape_closes(s, menu, "the popup menu")


def below_hex_cell(row, col):
    return AREA_X + e2e.hex_cell_x(col), AREA_Y + CELL_H * (row + 1)


def measure_menu(s):
    """The right-click menu's height, to know the window's menu by."""
    known = set(s.program.x.mapped_toplevels())
    s.program.click(s.window, AREA_X + e2e.hex_cell_x(8) + 6, AREA_Y + CELL_H * 20 + 6, button=3)
    menu = s.program.wait_new_window(known, timeout=20.0)
    check(menu is not None, "a right click on the dump showed no menu")
    s.menu_height = s.program.x.geometry(menu)[3]
    step_escape_closes(s, menu, "the right-click menu")


def scenario_open(s):
    """No file: the menu's keys do nothing, F1 works; Ctrl+O through the dialog;
    with an edit, Ctrl+O, a file, the question; Escape in the dialog."""
    other = os.path.join(s.folder, "other data.bin")
    other_data = bytearray(reversed(e2e.sample_bytes(FILE_SIZE)))
    write_file(other, other_data)
    s.data = bytearray(e2e.sample_bytes(FILE_SIZE))
    write_file(s.path, s.data)

    s.start_program([])
    s.window = s.program.wait_window("Byteloom")
    s.program.focus(s.window)
    step_keys_open_nothing(s, ["ctrl+s", "ctrl+shift+s", "ctrl+g", "shift+F10", "Menu"])

    dialog = step_key_opens(s, ["ctrl+o"], "the open dialog", "Open File")
    s.program.focus(dialog)
    s.shot("open-dialog", dialog)
    s.program.type_text(s.path)
    s.program.type_keys("Return")
    s.program.wait_window("Editing " + s.path, timeout=20.0)
    e2e.step_check_first_page(s)

    # An edit, then another file: the question comes after the dialog.
    e2e.step_edit_byte(s, 1, 2, 0x4F if s.data[18] != 0x4F else 0x50)
    dialog = step_key_opens(s, ["ctrl+o"], "the open dialog", "Open File")
    s.program.focus(dialog)
    s.program.type_text(other)
    s.program.type_keys("Return")
    check(s.program.wait_gone(dialog), "the open dialog stayed up after Return")
    question = wait_new_named(s, {s.window}, "Byteloom")
    check(question is not None, "opening another file over an edit asked nothing")
    s.shot("question", question)
    s.program.focus(question)
    s.program.type_keys("n")
    s.program.wait_window("Editing " + other, timeout=20.0)
    s.program.focus(s.window)
    s.data = other_data
    e2e.step_expect_page(s, 0, "other-file")

    # Escape in the dialog: nothing changes.
    dialog = step_key_opens(s, ["ctrl+o"], "the open dialog", "Open File")
    step_escape_closes(s, dialog, "the open dialog")
    check(s.program.x.name_of(s.window) == "Editing " + other, "Escape in the open dialog "
          "changed the caption to %r" % s.program.x.name_of(s.window))
    e2e.step_close(s)  # no edit since the load: no question
    e2e.step_check_file(s, bytearray(e2e.sample_bytes(FILE_SIZE)))  # the edit discarded
    e2e.step_check_file(s, other_data, path=other)


def scenario_keys(s):
    """From the hex editor, the character editor and the scroll bar: Ctrl+S,
    Ctrl+Shift+S, Ctrl+G, Shift+F10, Menu and F1; nothing typed into an editor."""
    s.data = bytearray(e2e.sample_bytes(FILE_SIZE))
    write_file(s.path, s.data)
    e2e.step_open(s, [s.path])
    e2e.step_check_first_page(s)
    measure_menu(s)

    # The hex editor, after an entry: Ctrl+S writes it.
    e2e.step_edit_byte(s, 0, 3, 0x4F if s.data[3] != 0x4F else 0x50)  # the editor moves to byte 4
    s.program.type_keys("ctrl+s")
    e2e.step_check_file(s, s.data, timeout=20.0)
    step_menu_key(s, "shift+F10", below_hex_cell(0, 4), "menu-shift-f10")
    step_menu_key(s, "Menu", below_hex_cell(0, 4), "menu-key")
    dialog = step_key_opens(s, ["ctrl+shift+s"], "the save dialog", "Save File As")
    s.shot("save-as", dialog)
    step_escape_closes(s, dialog, "the save dialog")

    # The character editor: F1, then Ctrl+G and the page holding offset 200.
    s.program.click(s.window, AREA_X + e2e.char_cell_x(7) + 3, AREA_Y + CELL_H * 2 + 6)
    box = step_key_opens(s, ["F1"], "the list of keys", "Byteloom")
    s.shot("key-list", box)
    step_escape_closes(s, box, "the list of keys")
    box = step_key_opens(s, ["ctrl+g"], "the input box", "Byteloom")
    s.program.focus(box)
    s.shot("jump-box", box)
    s.program.type_text("200")
    s.program.type_keys("Return")
    e2e.step_expect_page(s, 0x200, "jumped")

    # The scroll bar, which the page change gave the focus: the menu at the page's
    # corner (the selected byte is on page 0); End, one of its keys, still works.
    s.program.focus(s.window)
    step_menu_key(s, "shift+F10", (AREA_X, AREA_Y), "menu-on-bar")
    s.program.type_keys("End")
    e2e.step_expect_page(s, FILE_SIZE - 512, "end-on-bar")

    # An editor opened on the last page and Tab to the bar: the menu at its byte.
    s.program.click(s.window, AREA_X + e2e.hex_cell_x(9) + 6, AREA_Y + CELL_H * 5 + 6)
    s.program.type_keys("Tab")
    step_menu_key(s, "Menu", below_hex_cell(5, 9), "menu-after-tab")

    # Nothing of it typed into an editor or changed a byte: the file is as saved,
    # and closing asks nothing.
    e2e.step_check_file(s, s.data)
    s.program.focus(s.window)
    e2e.step_close(s)
    e2e.step_check_file(s, s.data)


def scenario_open_fifo(s):
    """Ctrl+O on a FIFO through the real open dialog: the message for a file that cannot be
    opened comes up (the program never waits on the FIFO), the document stays, and the
    program goes on answering keys."""
    s.data = bytearray(e2e.sample_bytes(FILE_SIZE))
    write_file(s.path, s.data)
    fifo = os.path.join(s.folder, "a pipe")
    os.mkfifo(fifo)
    e2e.step_open(s, [s.path])
    e2e.step_check_first_page(s)
    dialog = step_key_opens(s, ["ctrl+o"], "the open dialog", "Open File")
    s.program.focus(dialog)
    s.program.type_text(fifo)
    s.program.type_keys("Return")
    check(s.program.wait_gone(dialog), "the open dialog stayed up after Return on a FIFO")
    message = wait_new_named(s, {s.window}, "Byteloom")
    check(message is not None, "Ctrl+O on a FIFO brought up no message")
    s.shot("fifo-message", message)
    step_escape_closes(s, message, "the message about the FIFO")
    check(s.program.x.name_of(s.window) == "Editing " + s.path,
          "the caption became %r" % s.program.x.name_of(s.window))
    e2e.step_expect_page(s, 0, "after-fifo")
    box = step_key_opens(s, ["F1"], "the list of keys, after the FIFO", "Byteloom")
    step_escape_closes(s, box, "the list of keys")
    e2e.step_close(s)


SCENARIOS = {
    "open": scenario_open,
    "open-fifo": scenario_open_fifo,
    "keys": scenario_keys,
}


def main(argv):
    return e2e.run_scenarios(argv, __doc__, SCENARIOS, "shortcuts")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
