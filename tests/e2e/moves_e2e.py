#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""End-to-end test of reaching a byte with the keyboard alone, in a real X server
with real keys and no mouse.

The keypad's Enter opens the hex editor on the first byte; Down goes row by row
across the page's edge to page 1, Right digit by digit and byte by byte; a digit
typed and left with Down is dropped; Left and Up come back, and two digits type
over the byte. Shift+F2 opens the character editor on the byte the commit moved
to, a character types over it, Left goes back a byte. Ctrl+End and Ctrl+Home go
to the file's ends and back; Ctrl+S saves, and the file holds the two bytes typed.
Usage:

    moves_e2e.py PATH/TO/byteloom [--keep] [SCENARIO ...]
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import editor_e2e as e2e  # noqa: E402
from editor_e2e import CELL_W, HEX_CELL_W  # noqa: E402

FILE_SIZE = 2048  # pages 0 to 3, all full


def step_expect_editor(s, label, offset, column="hex"):
    """Waits until the page that holds `offset` is shown (its offset column read)
    with the editor of `column` open over the byte."""
    first = offset - offset % 512
    row, col = (offset - first) // 16, offset % 16

    def problems(img):
        found = []
        got = e2e.read_offset(s, img, 0)
        if got != "%06X" % first:
            found.append("row 0 reads offset %s, expected %06X" % (got, first))
        if column == "hex":
            found += e2e.highlighted_problems(img, "hex editor over byte %06X" % offset,
                                              e2e.hex_cell_x(col), row, HEX_CELL_W,
                                              glyph=False, editor=True)
        else:
            found += e2e.highlighted_problems(img, "character editor over byte %06X" % offset,
                                              e2e.char_cell_x(col), row, CELL_W,
                                              glyph=False, editor=True)
        return found

    s.wait_shot(label, problems)


def scenario_keys_only(s):
    """A byte of page 1 reached, typed over and saved with keys only."""
    s.data = bytearray(e2e.sample_bytes(FILE_SIZE))
    with open(s.path, "wb") as f:
        f.write(s.data)
    e2e.step_open(s, [s.path])
    e2e.step_check_first_page(s)
    target = 0x214  # page 1, row 1, column 4
    e2e.check(s.data[target] != 0xA5 and s.data[target + 1] != ord("Z"),
              "pick bytes that the edits really change")

    s.program.type_keys("KP_Enter")
    step_expect_editor(s, "enter", 0)
    s.program.type_keys(*["Down"] * 33)
    step_expect_editor(s, "down-to-page-1", 0x210)
    s.program.type_keys(*["Right"] * 8)
    step_expect_editor(s, "right-4-bytes", target)
    # A digit typed and left with Down is dropped; Left moves the caret back to the
    # first digit within the byte there, Up returns.
    s.program.type_keys("7", "Down", "Left", "Up")
    step_expect_editor(s, "back-up", target)
    s.program.type_keys("a", "5")
    s.data[target] = 0xA5
    step_expect_editor(s, "typed", target + 1)

    s.program.type_keys("shift+F2")
    step_expect_editor(s, "char-editor", target + 1, "char")
    s.program.type_keys("Z")
    s.data[target + 1] = ord("Z")
    step_expect_editor(s, "char-typed", target + 2, "char")
    s.program.type_keys("Left")
    step_expect_editor(s, "char-left", target + 1, "char")

    s.program.type_keys("ctrl+End")
    step_expect_editor(s, "last-byte", FILE_SIZE - 1, "char")
    s.program.type_keys("ctrl+Home")
    step_expect_editor(s, "first-byte", 0, "char")

    s.program.type_keys("ctrl+s")
    e2e.step_check_file(s, s.data, timeout=5.0)


SCENARIOS = {
    "keys_only": scenario_keys_only,
}


def main(argv):
    return e2e.run_scenarios(argv, __doc__, SCENARIOS, "moves")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
