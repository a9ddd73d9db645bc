#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""End-to-end test of where typed keys go, in a real X server.

Every way an open editor disappears (Page Down in the hex editor, the scroll bar,
a click on the offsets, Save Changes, a click past the file's end, the commit of
the file's last byte) is followed by typing: nothing may change, and the keys of
the scroll bar, which then has the focus, turn its pages. Alt+key and Ctrl+Z are
no typing, AltGr is. The file is checked byte for byte after a save, and closing
must then ask nothing. Usage:

    keys_e2e.py PATH/TO/byteloom [--keep] [SCENARIO ...]
"""

import os
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import editor_e2e as e2e  # noqa: E402
from editor_e2e import (AREA_X, AREA_Y, CELL_H, PAGE_SIZE, SCROLL_BAR_W,  # noqa: E402
                        SCROLL_BAR_X, check)

FILE_SIZE = 4000  # pages 0 to 7; page 7 holds 416 bytes, 26 rows
LAST_PAGE = (FILE_SIZE - 1) // PAGE_SIZE * PAGE_SIZE


def write_data(s, size):
    s.data = bytearray(e2e.sample_bytes(size))
    with open(s.path, "wb") as f:
        f.write(s.data)


def hex_point(row, col):
    return AREA_X + e2e.hex_cell_x(col) + 6, AREA_Y + CELL_H * row + CELL_H // 2


def char_point(row, col):
    return AREA_X + e2e.char_cell_x(col) + 3, AREA_Y + CELL_H * row + CELL_H // 2


def step_open_editor(s, row, col, char=False):
    """Clicks a byte's hex (or character) cell and waits for its editor."""
    s.program.click(s.window, *(char_point(row, col) if char else hex_point(row, col)))
    x, width = ((e2e.char_cell_x(col), e2e.CELL_W) if char
                else (e2e.hex_cell_x(col), e2e.HEX_CELL_W))
    s.wait_shot("editor", lambda img: e2e.highlighted_problems(
        img, "the clicked byte's editor", x, row, width, glyph=not char, editor=True))


def step_expect_page(s, first_offset, label):
    """Waits until the dump shows the page at `first_offset` as the document has it,
    plain; a short last page shows nothing below its last row."""
    rows = min(e2e.ROWS, (len(s.data) - first_offset + 15) // 16)

    def shown(img):
        problems = [p for p in e2e.page_problems(img, s.data, first_offset, s.glyphs)
                    if not (p.startswith("row ") and int(p.split()[1].rstrip(":")) >= rows)]
        if problems:
            return problems
        below = img.pixels(AREA_X, AREA_Y + CELL_H * rows, SCROLL_BAR_X - AREA_X,
                           CELL_H * (e2e.ROWS - rows))
        if any(e2e.blue_ink(p) > 0.25 for p in below):
            problems.append("text below row %d, the page's last" % (rows - 1))
        problems += ["row %d: offset column reads %s, expected %06X" % (row, got, want)
                     for row, got, want in ((r, e2e.read_offset(s, img, r), first_offset + 16 * r)
                                            for r in range(rows))
                     if got != "%06X" % want][:3]
        # (page_problems stops before the digits when rows are missing.)
        for offset in range(first_offset, min(first_offset + PAGE_SIZE, len(s.data))):
            row, col = divmod(offset - first_offset, 16)
            got = "".join(s.glyphs.read(img, e2e.hex_cell_x(col) + k * e2e.CELL_W, row)
                          for k in (0, 1))
            if got != "%02X" % s.data[offset]:
                problems.append("offset %06X shows %s, the document holds %02X"
                                % (offset, got, s.data[offset]))
                break
        return problems

    return s.wait_shot(label, shown)


def step_keys_change_nothing(s, keys, first_offset, label):
    """Types `keys` with no editor shown; the page must stay as the document has it.
    Then Page Down and Page Up (Page Up and Page Down on the last page), which the
    scroll bar takes, turn the page and back: X delivers the keys in order, so the
    typing has been handled once the page has turned, and an edit made by it would
    show highlighted when the page comes back."""
    s.program.type_keys(*keys)
    there, back = ("Prior", "Next") if first_offset == LAST_PAGE else ("Next", "Prior")
    s.program.type_keys(there)
    step = -PAGE_SIZE if there == "Prior" else PAGE_SIZE
    step_expect_page(s, first_offset + step, label + "-turned")
    s.program.type_keys(back)
    step_expect_page(s, first_offset, label + "-back")


def step_menu_save(s, first_offset, label):
    e2e.step_menu(s, "Save Changes")
    step_expect_page(s, first_offset, label)  # redrawn plain


def scenario_hidden_editors(s):
    """Each way of hiding an editor, then typing; a save, then a close that asks
    nothing."""
    write_data(s, FILE_SIZE)
    e2e.step_open(s, [s.path])
    e2e.step_check_first_page(s)

    # Page Down in the hex editor.
    step_open_editor(s, 0, 3)
    s.program.type_keys("Next")
    step_expect_page(s, 0x200, "page-down")
    step_keys_change_nothing(s, ["4", "f"], 0x200, "after-page-down")

    # The scroll bar's down arrow.
    step_open_editor(s, 1, 4)
    s.program.click(s.window, SCROLL_BAR_X + SCROLL_BAR_W // 2,
                    e2e.SCROLL_BAR_H - SCROLL_BAR_W // 2)
    step_expect_page(s, 0x400, "scroll-arrow")
    step_keys_change_nothing(s, ["4", "f"], 0x400, "after-scroll-arrow")

    # A click on the offsets.
    step_open_editor(s, 2, 5, char=True)
    s.program.click(s.window, AREA_X + 10, AREA_Y + CELL_H * 2 + 6)
    step_expect_page(s, 0x400, "offsets-click")
    step_keys_change_nothing(s, ["Z"], 0x400, "after-offsets-click")

    # Save Changes redraws the page.
    step_open_editor(s, 3, 6)
    step_menu_save(s, 0x400, "saved")
    step_keys_change_nothing(s, ["1", "2"], 0x400, "after-save")

    # End on the scroll bar, which has the focus, shows the last page; there a click
    # past the file's end.
    s.program.type_keys("End")
    step_expect_page(s, LAST_PAGE, "end-key")
    step_open_editor(s, 0, 3)
    s.program.click(s.window, *hex_point(28, 3))
    step_expect_page(s, LAST_PAGE, "past-the-end")
    step_keys_change_nothing(s, ["4", "f"], LAST_PAGE, "after-past-the-end")

    # The commit of the file's last byte closes the editor.
    last = FILE_SIZE - 1
    row, col = divmod(last - LAST_PAGE, 16)
    value = 0x00 if s.data[last] != 0x00 else 0x01
    step_open_editor(s, row, col)
    s.program.type_keys(*("%02x" % value))
    s.data[last] = value
    s.program.type_keys("4", "f")
    step_menu_save(s, LAST_PAGE, "saved-last-byte")
    e2e.step_check_file(s, s.data)
    e2e.step_close(s)  # nothing changed since the save: no question
    e2e.step_check_file(s, s.data)


def set_layout(s, layout):
    subprocess.run(["setxkbmap", "-display", s.server.display_name, "-layout", layout],
                   check=True, timeout=30)


def scenario_modifier_keys(s):
    """Ctrl+Z puts back nothing the character editor lost (it is the program's undo,
    with nothing to undo yet); Alt+F then Alt+1 types nothing into the hex editor;
    AltGr+Q on a German keyboard types "@"."""
    write_data(s, FILE_SIZE)
    e2e.step_open(s, [s.path])
    e2e.step_check_first_page(s)

    # Byte 0xD9 holds 0x0A, shown "."; End and Backspace empty its editor and Ctrl+Z
    # must not bring the "." back (a complete entry of 0x2E). The "K" typed then is
    # its entry.
    offset = 0xD9
    check(s.data[offset] == 0x0A, "the sample data has no 0x0A at 0xD9")
    step_open_editor(s, offset // 16, offset % 16, char=True)
    s.program.type_keys("End", "BackSpace", "ctrl+z", "K")
    s.data[offset] = 0x4B

    # Alt combinations, then two digits: these are the entry of byte 5.
    step_open_editor(s, 0, 5)
    s.program.type_keys("alt+f", "alt+1", "5", "a")
    s.data[5] = 0x5A

    # AltGr is not Alt.
    set_layout(s, "de")
    step_open_editor(s, 4, 2, char=True)
    s.program.type_keys("ISO_Level3_Shift+q")
    s.data[0x42] = 0x40
    set_layout(s, "us")

    step_menu_save(s, 0, "saved")
    e2e.step_check_file(s, s.data)
    e2e.step_close(s)


SCENARIOS = {
    "hidden-editors": scenario_hidden_editors,
    "modifier-keys": scenario_modifier_keys,
}


def main(argv):
    return e2e.run_scenarios(argv, __doc__, SCENARIOS, "keys", tools=("setxkbmap",))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
