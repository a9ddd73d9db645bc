#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""End-to-end test: the in-place editors draw their text exactly like the dump,
on screens of 16 and of 24 bits per pixel.

For each depth the program runs in its own Xvfb on a file whose rows 4 and 5
hold the same bytes. Each case clicks a byte of row 4 (its hex cell: all sixteen
hex digits over eight bytes; or its character cell), waits for the editor's
caret, and compares the editor's glyphs (black on yellow) with the dump's own
glyphs of the same characters one row below (blue on grey) by their ink masks.
Then a selection in the hex editor and two typed digits must show. Usage:

    depth_e2e.py PATH/TO/byteloom [--keep] [DEPTH ...]
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import editor_e2e  # noqa: E402
import xsession  # noqa: E402
from editor_e2e import (AREA_X, AREA_Y, CELL_H, CELL_W, black_ink,  # noqa: E402
                        blue_ink, char_cell_x, check, hex_cell_x, is_yellow)

DEPTHS = (16, 24)
ROW = 4  # the clicked row; ROW + 1 holds the same bytes, shown plain
MIN_MATCH = 0.95
SHIFT = 2  # the editor's text may sit up to this many pixels off the dump's cell

# (what is clicked, column, byte)
HEX_CASES = [("hex", col, value) for col, value in
             enumerate((0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF))]
CHAR_CASES = [("char", 8 + k, ord(ch)) for k, ch in enumerate("EW#5gQ&@")]
CASES = HEX_CASES + CHAR_CASES


def sample_file():
    """Eight pages; rows 4 and 5 of the first hold the bytes of the cases."""
    data = bytearray((i * 73 + 41) & 0xFF for i in range(4096))
    row = bytes(value for _, _, value in CASES)
    data[16 * ROW:16 * (ROW + 2)] = row + row
    return bytes(data)


def cell_box(kind, col):
    """x and width, in the drawing area, of the text the case compares."""
    if kind == "hex":
        return hex_cell_x(col), 2 * CELL_W
    return char_cell_x(col), CELL_W


def is_caret(p):
    # The caret inverts what it covers: blue over the editor's yellow.
    return p[2] >= 200 and p[0] <= 60 and p[1] <= 60


def caret_columns(img, x, width):
    """Drawing-area columns around the editor's text that hold a caret."""
    top = AREA_Y + CELL_H * ROW
    found = []
    for cx in range(x - 3, x + width + 3):
        tall = sum(is_caret(img.pixel(AREA_X + cx, y)) for y in range(top, top + CELL_H))
        if tall >= CELL_H - 4:
            found.append(cx)
    return found


def ink_mask(img, x, y, width, ink, skip=()):
    return {(dx, dy) for dy in range(CELL_H) for dx in range(width)
            if x + dx not in skip and ink(img.pixel(AREA_X + x + dx, AREA_Y + y + dy)) > 0.5}


def compare(img, x, width, row, ref_x, ref_row, ink, skip=()):
    """How well the black-on-yellow glyphs in the cells at x of `row` cover the
    dump's blue-on-grey glyphs at ref_x of `ref_row`: intersection over union of
    the ink masks at the best common offset. Columns in `skip` (a caret) are
    left out of both. Returns (score, offset, ink pixels of the reference)."""
    best = (-1.0, None, 0)
    for dy in range(-SHIFT, SHIFT + 1):
        for dx in range(-SHIFT, SHIFT + 1):
            ref = ink_mask(img, ref_x, CELL_H * ref_row, width, blue_ink,
                           {c - x - dx + ref_x for c in skip})
            got = ink_mask(img, x + dx, CELL_H * row + dy, width, ink, skip)
            union = ref | got
            score = len(ref & got) / len(union) if union else 0.0
            if score > best[0]:
                best = (score, (dx, dy), len(ref))
    return best


def match(img, kind, col):
    """The editor's glyphs on row ROW against the dump's of the same text on
    the row below."""
    x, width = cell_box(kind, col)
    return compare(img, x, width, ROW, x, ROW + 1, black_ink, caret_columns(img, x, width))


def editor_shown(img, kind, col):
    """A caret in the yellow box of the clicked cell: the editor is there and
    has the keyboard focus (the dump's own highlight has no caret)."""
    x, width = cell_box(kind, col)
    top = AREA_Y + CELL_H * ROW
    yellow = sum(is_yellow(img.pixel(AREA_X + cx, top + dy))
                 for cx in range(x, x + width) for dy in range(CELL_H))
    if yellow < width * CELL_H // 3:
        return False, "the clicked cell is not yellow"
    if not caret_columns(img, x, width):
        return False, "no caret in the clicked cell"
    return True, ""


class Session:
    def __init__(self, binary, work, depth):
        self.binary = binary
        self.work = work
        self.depth = depth
        self.name = "depth%d" % depth
        self.folder = os.path.join(work, self.name + " files")
        os.makedirs(self.folder)
        self.path = os.path.join(self.folder, "sample.bin")
        with open(self.path, "wb") as f:
            f.write(sample_file())
        self.server = None
        self.program = None

    def start_server(self):
        self.server = xsession.XvfbServer(
            os.path.join(self.work, self.name + "-xvfb.log"),
            screen="1280x1024x%d" % self.depth).start()

    def run(self):
        self.program = xsession.Program(
            self.binary, [self.path], self.server,
            os.path.join(self.work, self.name + "-byteloom.log"), self.folder).start()
        window = self.program.wait_window("Editing " + self.path)
        self.program.focus(window)
        results = []
        for kind, col, value in CASES:
            x, width = cell_box(kind, col)
            self.program.click(window, AREA_X + x + 3, AREA_Y + CELL_H * ROW + CELL_H // 2)
            state = {}

            def attempt():
                state["img"] = self.program.screenshot(window)
                return editor_shown(state["img"], kind, col)

            ok, detail = xsession.wait_for(attempt, 20.0)
            label = "%s-%s-%02X" % (self.name, kind, value)
            state["img"].save_png(os.path.join(self.work, label + ".png"))
            check(ok, "depth %d, %s editor on byte %02X: %s" % (self.depth, kind, value, detail))
            score, offset, dump_ink = match(state["img"], kind, col)
            check(dump_ink >= 5, "depth %d: the dump shows no glyphs for byte %02X (%d pixels)"
                  % (self.depth, value, dump_ink))
            text = "%02X" % value if kind == "hex" else chr(value)
            results.append((kind, text, score, offset))
        self.select_and_type(window)
        return results

    def wait(self, window, label, test):
        state = {}

        def attempt():
            state["img"] = self.program.screenshot(window)
            return test(state["img"])

        ok, detail = xsession.wait_for(attempt, 20.0)
        state["img"].save_png(os.path.join(self.work, "%s-%s.png" % (self.name, label)))
        check(ok, "depth %d, %s: %s" % (self.depth, label, detail))
        return state["img"]

    def select_and_type(self, window):
        """Selection and typing in the hex editor as it is now painted:
        Shift+Right selects its first digit, Home drops the selection, and two
        typed digits store the byte and move the editor on."""
        x = hex_cell_x(0)
        top = AREA_Y + CELL_H * ROW
        self.program.click(window, AREA_X + x + 3, top + CELL_H // 2)
        self.wait(window, "hex-editor", lambda img: editor_shown(img, "hex", 0))
        self.program.type_keys("shift+Right")

        def selected(img):
            # The selection's own backing, neither the editor's yellow nor ink.
            first = [img.pixel(AREA_X + cx, top + dy)
                     for cx in range(x, x + CELL_W) for dy in range(CELL_H)]
            second = [img.pixel(AREA_X + cx, top + dy)
                      for cx in range(x + CELL_W, x + 2 * CELL_W) for dy in range(CELL_H)]
            backing = sum(not is_yellow(p) and black_ink(p) < 0.5 for p in first) / len(first)
            kept = sum(map(is_yellow, second)) / len(second)
            if backing < 0.5 or kept < 0.5:
                return False, ("first digit %.0f %% selection colour, second digit %.0f %% "
                               "yellow" % (100 * backing, 100 * kept))
            return True, ""

        self.wait(window, "selected", selected)
        self.program.type_keys("Home")
        self.wait(window, "unselected", lambda img: editor_shown(img, "hex", 0))
        self.program.type_keys("e", "f")
        # Byte 0xEF is shown plain in column 7 of the row below.
        ref_x = hex_cell_x(7)

        def typed(img):
            shown, _ = editor_shown(img, "hex", 1)
            if not shown:
                return False, "the editor did not move on to the next byte"
            score, _, _ = compare(img, x, 2 * CELL_W, ROW, ref_x, ROW + 1, black_ink)
            if score < MIN_MATCH:
                return False, "the typed byte shows EF by %.0f %% only" % (100 * score)
            return True, ""

        self.wait(window, "typed", typed)

    def stop(self):
        if self.program is not None:
            self.program.stop()
        if self.server is not None:
            self.server.stop()


def check_depth(s, name):
    """Runs the cases at one depth, prints each match and fails on a low one."""
    results = s.run()
    for kind, text, score, offset in results:
        print("depth %d  %-4s editor %-2s  match %5.1f %%  offset %s"
              % (s.depth, kind, text, 100 * score, offset))
    low = [r for r in results if r[2] < MIN_MATCH]
    check(not low, "depth %d: the editors' glyphs differ from the dump's for %s"
          % (s.depth, ", ".join("%s %s (%.0f %%)" % (k, t, 100 * sc) for k, t, sc, _ in low)))


def main(argv):
    return editor_e2e.run_scenarios(
        argv, __doc__, {str(depth): None for depth in DEPTHS}, "depth",
        new_session=lambda binary, work, name: Session(binary, work, int(name)), run=check_depth)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
