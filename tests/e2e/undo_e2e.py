#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""End-to-end test of undo and redo, in a real X server with real keys.

Two bytes typed on page 0; Ctrl+Z takes the second back (its old value, the hex
editor on it), Ctrl+Z the first, and the second shows plain with its saved value;
Ctrl+Y and Ctrl+Shift+Z type them again. From page 1, Ctrl+Z on the scroll bar
turns back to page 0 for the byte it takes back. Ctrl+S writes the bytes; Ctrl+Z past
that save highlights the byte again (also when the page is drawn anew) and closing
then asks about saving. Usage:

    undo_e2e.py PATH/TO/byteloom [--keep] [SCENARIO ...]
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import editor_e2e as e2e  # noqa: E402
from editor_e2e import CELL_H, CELL_W, HEX_CELL_W, black_ink, blue_ink  # noqa: E402

FILE_SIZE = 2048  # pages 0 to 3


def cells_problems(s, img, first_offset, looks):
    """What is wrong with the page at `first_offset` against `looks`, a map from
    offset to how its cells must look: "marked" (black on yellow, both cells, the
    hex cell reading the byte's value), "editor" (selected with the hex editor open
    over it: the character cell yellow) or "plain" (blue on grey, reading its value).
    No other cell of the dump may be yellow, and the offsets read the page's."""
    problems = []
    for row in (0, 1, 31):
        got = e2e.read_offset(s, img, row)
        if got != "%06X" % (first_offset + 16 * row):
            problems.append("row %d: offset column reads %s, expected %06X"
                            % (row, got, first_offset + 16 * row))
    allowed = []
    for offset, look in sorted(looks.items()):
        d = offset - first_offset
        row, col = d // 16, d % 16
        what = "byte %06X" % offset
        if look == "plain":
            report = e2e.cell_report(img, e2e.hex_cell_x(col), row, HEX_CELL_W)
            if report["yellow"] or report["black"]:
                problems.append("%s: not plain (%.0f%% yellow, %d black pixels)"
                                % (what, 100 * report["yellow"], report["black"]))
            ink = blue_ink
        elif look == "marked":
            problems += e2e.highlighted_problems(img, what + " hex cell", e2e.hex_cell_x(col),
                                                 row, HEX_CELL_W)
            problems += e2e.highlighted_problems(img, what + " character cell",
                                                 e2e.char_cell_x(col), row, CELL_W)
            ink = black_ink
        else:
            problems += e2e.highlighted_problems(img, what + " hex cell (editor)",
                                                 e2e.hex_cell_x(col), row, HEX_CELL_W,
                                                 glyph=False, editor=True)
            problems += e2e.highlighted_problems(img, what + " character cell",
                                                 e2e.char_cell_x(col), row, CELL_W, glyph=False)
            ink = None
        if look != "plain":
            allowed += [(e2e.hex_cell_x(col), CELL_H * row, HEX_CELL_W, CELL_H + 3),
                        (e2e.char_cell_x(col), CELL_H * row, CELL_W, CELL_H + 3)]
        if ink is not None and not problems:
            shown = "".join(s.glyphs.read(img, e2e.hex_cell_x(col) + k * CELL_W, row, ink)
                            for k in (0, 1))
            if shown != "%02X" % s.data[offset]:
                problems.append("%s shows %s, the document holds %02X"
                                % (what, shown, s.data[offset]))
    stray = e2e.yellow_outside(img, allowed)
    if stray:
        problems.append("%d yellow pixels away from the bytes expected so" % stray)
    return problems


def step_expect(s, label, first_offset, looks):
    s.wait_shot(label, lambda img: cells_problems(s, img, first_offset, looks))


def scenario_undo(s):
    """Typing, undo and redo on page 0, across a page, past a save, then closing."""
    s.data = bytearray(e2e.sample_bytes(FILE_SIZE))
    with open(s.path, "wb") as f:
        f.write(s.data)
    e2e.step_open(s, [s.path])
    e2e.step_check_first_page(s)
    old3, old4 = s.data[3], s.data[4]
    new3, new4 = old3 ^ 0x5A, old4 ^ 0xA5

    # Two bytes in one run of typing: the editor moves on to byte 5.
    e2e.step_edit_byte(s, 0, 3, new3)
    s.program.type_keys(*("%02x" % new4))
    s.data[4] = new4
    step_expect(s, "typed", 0, {3: "marked", 4: "marked", 5: "editor"})

    # Ctrl+Z: byte 4 gets its old value and the hex editor; byte 5 is left plain.
    s.program.type_keys("ctrl+z")
    s.data[4] = old4
    step_expect(s, "undo-4", 0, {3: "marked", 4: "editor", 5: "plain"})
    # Ctrl+Z again: byte 3 too. Byte 4, back to what the file holds, is plain.
    s.program.type_keys("ctrl+z")
    s.data[3] = old3
    step_expect(s, "undo-3", 0, {3: "editor", 4: "plain"})
    # Ctrl+Y and Ctrl+Shift+Z type them again.
    s.program.type_keys("ctrl+y")
    s.data[3] = new3
    step_expect(s, "redo-3", 0, {3: "editor", 4: "plain"})
    s.program.type_keys("ctrl+shift+z")
    s.data[4] = new4
    step_expect(s, "redo-4", 0, {3: "marked", 4: "editor", 5: "plain"})

    # Page Down in the hex editor; on page 1 the scroll bar has the focus, and Ctrl+Z
    # there turns back to page 0 for byte 4; Ctrl+Y from its editor types it again.
    s.program.type_keys("Next")
    e2e.step_expect_page(s, 0x200, "page-1")
    s.program.type_keys("ctrl+z")
    s.data[4] = old4
    step_expect(s, "undo-across-page", 0, {3: "marked", 4: "editor", 5: "plain"})
    s.program.type_keys("ctrl+y")
    s.data[4] = new4
    step_expect(s, "redo-after-page", 0, {3: "marked", 4: "editor"})

    # Ctrl+S writes both; the page shows no mark.
    s.program.type_keys("ctrl+s")
    e2e.step_check_file(s, s.data, timeout=20.0)
    e2e.step_expect_page(s, 0, "saved")
    saved = bytes(s.data)

    # Ctrl+Z past the save: byte 4 differs from the file again and is marked, also
    # when page 0 is drawn anew (Page Down in its editor, Page Up on the scroll bar).
    s.program.type_keys("ctrl+z")
    s.data[4] = old4
    step_expect(s, "undo-past-save", 0, {3: "plain", 4: "editor"})
    s.program.type_keys("Next")
    e2e.step_expect_page(s, 0x200, "page-1-again")
    s.program.type_keys("Prior")
    step_expect(s, "marked-again", 0, {3: "plain", 4: "marked", 5: "plain"})

    # Closing asks; No leaves the file as saved.
    e2e.step_close(s, answer="n")
    e2e.step_check_file(s, saved)


SCENARIOS = {
    "undo": scenario_undo,
}


def main(argv):
    return e2e.run_scenarios(argv, __doc__, SCENARIOS, "undo")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
