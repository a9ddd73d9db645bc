#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""End-to-end test of the byteloom executable in a real X server.

Each scenario starts the program on a file in a folder whose path holds blanks,
drives it with the real mouse and keyboard (xdotool) and checks screenshots by
their pixels and the file by its bytes. Usage:

    editor_e2e.py PATH/TO/byteloom [--keep] [--desktop=bare|openbox] [SCENARIO ...]

--keep leaves the work folder (screenshots, logs) behind even on success; on a
failure it is always kept and named. --desktop chooses the window manager: none
(bare, the default) or openbox.
"""

import os
import shutil
import signal
import sys
import tempfile
import traceback

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession  # noqa: E402

# Window and dump geometry, in pixels at 96 dpi.
WINDOW_SIZE = (633, 389)
AREA_X, AREA_Y = 2, 2  # drawing area of the dump surface inside the window
AREA_H = 384  # 32 rows of 12 px
CELL_W, CELL_H = 8, 12
ROWS = 32
HEX_CELL_W = 24  # two digits and the space after them
SCROLL_BAR_X = 616  # the scroll bar covers the window from here to its right edge
SCROLL_BAR_W, SCROLL_BAR_H = 17, 388  # window pixels, from the window's top
PAGE_SIZE = 512
MENU_ITEMS = ("Save Changes", "Save As", "JumpTo Offset")


def hex_cell_x(col):
    return 72 + 24 * col


def char_cell_x(col):
    return 480 + 8 * col


# Colour classes of a pixel.
def is_yellow(p):
    return p[0] >= 235 and p[1] >= 235 and p[2] <= 40


def is_grey(p):
    return all(abs(v - 224) <= 6 for v in p)


def is_black(p):
    return p[0] < 128 and p[1] < 128 and p[2] < 64


def blue_ink(p):
    """How much of the pixel is blue text: 0 on the grey background, 1 on a
    fully covered glyph pixel (blue text blended over grey raises blue over
    red and green by 255 times the coverage)."""
    return max(0, p[2] - max(p[0], p[1])) / 255.0


def black_ink(p):
    """Coverage of black text on the yellow backing."""
    if p[2] > 80:
        return 0.0
    return max(0.0, 1.0 - (p[0] + p[1]) / 510.0)


def sample_bytes(length=4096):
    """Eight pages of bytes with every value, in no simple order."""
    return bytes((i * 73 + 41 + (i >> 8) * 5) & 0xFF for i in range(length))


class Failure(AssertionError):
    pass


def check(cond, message):
    if not cond:
        raise Failure(message)


class Glyphs:
    """Templates of the hex digits as this font draws them, cut from the
    offset column of a page (its 32 offsets hold every hex digit), used to
    read the digits drawn elsewhere on the same screen."""

    def __init__(self, shot, first_offset):
        cells = {}
        for row in range(ROWS):
            text = "%06X" % (first_offset + 16 * row)
            for k, ch in enumerate(text):
                cells.setdefault(ch, []).append(self.cell(shot, k * CELL_W, row, blue_ink))
        missing = [d for d in "0123456789ABCDEF" if d not in cells]
        check(not missing, "the offsets do not hold the digits %s" % missing)
        self.templates = {}
        for ch, samples in cells.items():
            self.templates[ch] = [sum(v) / len(samples) for v in zip(*samples)]
        digits = sorted(self.templates)
        closest = min(self.distance(self.templates[a], self.templates[b])
                      for i, a in enumerate(digits) for b in digits[i + 1:])
        # A bitmap font may tell two digits apart by a couple of pixels only.
        check(closest >= 1.0,
              "the offset column does not show distinguishable digits (closest pair differs "
              "by %.2f)" % closest)

    @staticmethod
    def cell(shot, x, row, ink):
        return [ink(p) for p in shot.pixels(AREA_X + x, AREA_Y + CELL_H * row, CELL_W, CELL_H)]

    @staticmethod
    def distance(a, b):
        return sum(abs(u - v) for u, v in zip(a, b))

    def read(self, shot, x, row, ink=blue_ink):
        """The hex digit drawn in the character cell at x (drawing area) of `row`."""
        sample = self.cell(shot, x, row, ink)
        return min(self.templates, key=lambda ch: self.distance(self.templates[ch], sample))


class Session:
    """One run of the program, with everything a step needs."""

    def __init__(self, binary, work, name):
        self.binary = binary
        self.name = name
        self.work = work
        self.folder = os.path.join(work, name + " files")
        os.makedirs(self.folder)
        self.path = os.path.join(self.folder, "sample data.bin")
        self.data = bytearray(sample_bytes())
        with open(self.path, "wb") as f:
            f.write(self.data)
        self.server = None
        self.program = None
        self.window = None
        self.glyphs = None
        self.shots = 0

    def start_server(self):
        self.server = xsession.XvfbServer(os.path.join(self.work, self.name + "-xvfb.log")).start()

    def start_program(self, args):
        self.program = xsession.Program(self.binary, args, self.server,
                                        os.path.join(self.work, self.name + "-byteloom.log"),
                                        self.folder).start()

    def stop(self):
        if self.program is not None:
            self.program.stop()
        if self.server is not None:
            self.server.stop()

    def shot(self, label, wid=None):
        """A screenshot of the main window (or `wid`), also saved as PNG."""
        img = self.program.screenshot(wid or self.window)
        self.shots += 1
        img.save_png(os.path.join(self.work, "%s-%02d-%s.png" % (self.name, self.shots, label)))
        return img

    def wait_shot(self, label, test, timeout=20.0):
        """Takes screenshots until `test(img)` returns no complaints; fails with
        the last complaints otherwise."""
        state = {}

        def attempt():
            img = self.program.screenshot(self.window)
            problems = test(img)
            state["img"] = img
            return not problems, problems

        ok, problems = xsession.wait_for(attempt, timeout)
        self.shots += 1
        state["img"].save_png(os.path.join(self.work, "%s-%02d-%s.png"
                                           % (self.name, self.shots, label)))
        check(ok, "%s:\n  %s" % (label, "\n  ".join(problems)))
        return state["img"]


# ---------------------------------------------------------------- pixel checks

def page_problems(img, data, first_offset, glyphs=None):
    """What is wrong with a screenshot that should show the page starting at
    `first_offset` of `data`, plain: 32 rows, blue on grey, nothing highlighted."""
    problems = []
    if (img.width, img.height) != WINDOW_SIZE:
        return ["window is %dx%d px, expected %dx%d" % ((img.width, img.height) + WINDOW_SIZE)]
    for row in range(ROWS):
        y = AREA_Y + CELL_H * row
        ink = sum(blue_ink(p) > 0.25 for p in img.pixels(AREA_X, y, 6 * CELL_W, CELL_H))
        if ink < 12:
            problems.append("row %d: offset column has %d blue pixels" % (row, ink))
        gap = img.pixels(AREA_X + 6 * CELL_W, y, 3 * CELL_W, CELL_H)
        if not all(is_grey(p) for p in gap):
            problems.append("row %d: the gap after the offset is not plain light grey (e.g. %s)"
                            % (row, next(p for p in gap if not is_grey(p)),))
        chars = sum(blue_ink(p) > 0.25 for p in img.pixels(AREA_X + char_cell_x(0), y,
                                                           16 * CELL_W, CELL_H))
        if chars < 16:
            problems.append("row %d: character column has %d blue pixels" % (row, chars))
    below = img.pixels(AREA_X, AREA_Y + ROWS * CELL_H, char_cell_x(16), CELL_H)
    if any(blue_ink(p) > 0.25 for p in below):
        problems.append("blue text below row 31")
    right = img.pixels(AREA_X + char_cell_x(16), AREA_Y, SCROLL_BAR_X - AREA_X - char_cell_x(16),
                       AREA_H)
    if any(blue_ink(p) > 0.25 for p in right):
        problems.append("blue text right of the character column")
    yellow = sum(is_yellow(p) for p in img.pixels(AREA_X, AREA_Y, SCROLL_BAR_X - AREA_X, AREA_H))
    if yellow:
        problems.append("%d yellow pixels on a page where nothing is selected" % yellow)
    if problems:
        return problems
    if glyphs is None:
        try:
            glyphs = Glyphs(img, first_offset)
        except Failure as exc:
            return [str(exc)]
    wrong = []
    for row in range(ROWS):
        for col in range(16):
            offset = first_offset + 16 * row + col
            if offset >= len(data):
                break
            want = "%02X" % data[offset]
            got = "".join(glyphs.read(img, hex_cell_x(col) + k * CELL_W, row) for k in (0, 1))
            if got != want:
                wrong.append("offset %06X shows %s, the file holds %s" % (offset, got, want))
    if wrong:
        problems.append("%d of the hex bytes read wrong: %s" % (len(wrong), "; ".join(wrong[:5])))
    return problems


def on_yellow(p):
    """Yellow, or black text blended over yellow (red equals green, no blue)."""
    return abs(p[0] - p[1]) <= 8 and p[2] <= 40


def cell_report(img, x, row, width):
    cell = img.pixels(AREA_X + x, AREA_Y + CELL_H * row, width, CELL_H)
    return {
        "yellow": sum(map(is_yellow, cell)) / len(cell),
        "on_yellow": sum(map(on_yellow, cell)) / len(cell),
        "black": sum(map(is_black, cell)),
        "blue": sum(blue_ink(p) > 0.25 for p in cell),
    }


def highlighted_problems(img, what, x, row, width, glyph=True, editor=False):
    """What keeps a cell from looking highlighted: black text on yellow and
    nothing left of its plain look. An editor's cell may also show its caret,
    whose colour and blinking are the toolkit's."""
    r = cell_report(img, x, row, width)
    problems = []
    if r["yellow"] < 0.3 or (not editor and r["on_yellow"] < 0.9) or r["on_yellow"] < 0.6:
        problems.append("%s: %.0f%% yellow, %.0f%% black on yellow"
                        % (what, 100 * r["yellow"], 100 * r["on_yellow"]))
    if glyph and r["black"] < 3:
        problems.append("%s: %d black glyph pixels" % (what, r["black"]))
    if not editor and r["blue"]:
        problems.append("%s: %d blue pixels left of the plain look" % (what, r["blue"]))
    return problems


def yellow_outside(img, allowed):
    """Yellow pixels of the dump outside the given rectangles (drawing-area
    coordinates x, y, w, h)."""
    count = 0
    for y in range(AREA_H):
        for x in range(SCROLL_BAR_X - AREA_X):
            if is_yellow(img.pixel(AREA_X + x, AREA_Y + y)) and not any(
                    ax <= x < ax + aw and ay <= y < ay + ah for ax, ay, aw, ah in allowed):
                count += 1
    return count


# ---------------------------------------------------------------- steps

def step_open(s, args):
    """Starts the program with `args` and waits for the caption naming the file."""
    s.start_program(args)
    s.window = s.program.wait_window("Editing " + s.path)
    s.program.focus(s.window)


def step_check_first_page(s):
    img = s.wait_shot("page0", lambda img: page_problems(img, s.data, 0))
    s.glyphs = Glyphs(img, 0)


def step_edit_byte(s, row, col, value):
    """Clicks the hex cell of a byte on page 0 and types `value` as two hex
    digits; checks the byte is shown changed and the editor moved on."""
    offset = 16 * row + col
    check(col < 15 and s.data[offset] != value, "pick a byte that the edit really changes")
    x = AREA_X + hex_cell_x(col) + 6  # on the first digit
    y = AREA_Y + CELL_H * row + CELL_H // 2
    s.program.click(s.window, x, y)
    s.wait_shot("selected", lambda img: highlighted_problems(
        img, "hex cell of the clicked byte", hex_cell_x(col), row, HEX_CELL_W, editor=True))
    s.program.type_keys(*("%02x" % value))
    s.data[offset] = value  # what the document now holds

    def edited(img):
        problems = highlighted_problems(img, "hex cell of the edited byte",
                                        hex_cell_x(col), row, HEX_CELL_W)
        problems += highlighted_problems(img, "character cell of the edited byte",
                                         char_cell_x(col), row, CELL_W)
        problems += highlighted_problems(img, "hex cell of the next byte (editor)",
                                         hex_cell_x(col + 1), row, HEX_CELL_W, editor=True)
        problems += highlighted_problems(img, "character cell of the next byte",
                                         char_cell_x(col + 1), row, CELL_W, glyph=False)
        if problems:
            return problems
        shown = "".join(s.glyphs.read(img, hex_cell_x(col) + k * CELL_W, row, black_ink)
                        for k in (0, 1))
        if shown != "%02X" % value:
            problems.append("edited byte shows %s, typed %02X" % (shown, value))
        # The editor reaches a little into the next row; nothing else is yellow.
        band = (0, CELL_H * row, 0, CELL_H + 3)
        allowed = [(hex_cell_x(col), band[1], 2 * HEX_CELL_W, band[3]),
                   (char_cell_x(col), band[1], 2 * CELL_W, band[3])]
        stray = yellow_outside(img, allowed)
        if stray:
            problems.append("%d yellow pixels away from the edited and the next byte" % stray)
        if col > 0:
            before = cell_report(img, hex_cell_x(col - 1), row, HEX_CELL_W)
            if before["yellow"]:
                problems.append("the byte before the edited one is highlighted")
        return problems

    s.wait_shot("edited", edited)


def read_offset(s, img, row):
    """The six hex digits of the offset column of `row`."""
    return "".join(s.glyphs.read(img, k * CELL_W, row) for k in range(6))


def step_expect_page(s, first_offset, label):
    """Waits until the dump shows the page at `first_offset`: every offset of
    the column reads right and every hex byte matches the document."""

    def shown(img):
        problems = page_problems(img, s.data, first_offset, s.glyphs)
        if problems:
            return problems
        wrong = [(row, read_offset(s, img, row)) for row in range(ROWS)
                 if read_offset(s, img, row) != "%06X" % (first_offset + 16 * row)]
        return ["row %d: offset column reads %s, expected %06X"
                % (row, got, first_offset + 16 * row) for row, got in wrong[:3]]

    return s.wait_shot(label, shown)


def step_scroll_click(s, y, first_offset, label):
    """A left click on the scroll bar at window height `y`, then the page
    starting at `first_offset` must be shown."""
    s.program.click(s.window, SCROLL_BAR_X + SCROLL_BAR_W // 2, y)
    step_expect_page(s, first_offset, label)


def menu_highlight_row(img):
    """The vertical centre of the highlighted item of a menu's picture: the
    band of rows that hardly show the menu's background colour."""
    counts = {}
    for p in img.pixels(0, 0, img.width, img.height):
        counts[p] = counts.get(p, 0) + 1
    background = max(counts, key=counts.get)
    # The longest run of such rows; the frame's edge lines are single rows.
    best, run = (0, 0), None
    for y in range(img.height + 1):
        filled = y < img.height and sum(
            p == background for p in img.pixels(0, y, img.width, 1)) < 0.3 * img.width
        if filled and run is None:
            run = y
        elif not filled and run is not None:
            if y - run > best[1] - best[0]:
                best = (run, y)
            run = None
    if best[1] - best[0] < 6:
        return None
    return (best[0] + best[1] - 1) / 2.0


def step_menu(s, item):
    """Right-clicks the dump, walks the popup menu with Down to `item` (its
    caption) and chooses it with Return."""
    index = MENU_ITEMS.index(item)
    known = set(s.program.x.mapped_toplevels())
    s.program.click(s.window, AREA_X + hex_cell_x(8) + 6, AREA_Y + CELL_H * 20 + 6, button=3)
    menu = s.program.wait_new_window(known, timeout=20.0)
    check(menu is not None, "a right click on the dump showed no menu")
    s.program.type_keys(*(["Down"] * (index + 1)))

    def on_item():
        img = s.program.screenshot(menu)
        centre = menu_highlight_row(img)
        if centre is None:
            return False, "no item of the menu is highlighted"
        at = int(centre * len(MENU_ITEMS) / img.height)
        return at == index, "item %d of the menu is highlighted, wanted %d (%s)" % (
            at, index, item)

    ok, detail = xsession.wait_for(on_item, 20.0)
    s.shot("menu", menu)
    check(ok, detail)
    s.program.type_keys("Return")


def step_edit_char(s, row, col, char):
    """Clicks the character cell of a byte on the current page (starting at
    offset 0) and types one character; checks the byte is shown changed in
    both columns and the character editor moved on to the next byte."""
    offset = 16 * row + col
    value = ord(char)
    check(col < 15 and s.data[offset] != value, "pick a byte that the edit really changes")
    s.program.click(s.window, AREA_X + char_cell_x(col) + 3, AREA_Y + CELL_H * row + CELL_H // 2)

    def selected(img):
        problems = highlighted_problems(img, "hex cell of the clicked byte",
                                        hex_cell_x(col), row, HEX_CELL_W)
        problems += highlighted_problems(img, "character cell of the clicked byte (editor)",
                                         char_cell_x(col), row, CELL_W, glyph=False, editor=True)
        return problems

    s.wait_shot("char-selected", selected)
    s.program.type_keys(char)
    s.data[offset] = value

    def edited(img):
        problems = highlighted_problems(img, "hex cell of the edited byte",
                                        hex_cell_x(col), row, HEX_CELL_W)
        problems += highlighted_problems(img, "character cell of the edited byte",
                                         char_cell_x(col), row, CELL_W)
        problems += highlighted_problems(img, "hex cell of the next byte",
                                         hex_cell_x(col + 1), row, HEX_CELL_W)
        problems += highlighted_problems(img, "character cell of the next byte (editor)",
                                         char_cell_x(col + 1), row, CELL_W, glyph=False,
                                         editor=True)
        if problems:
            return problems
        shown = "".join(s.glyphs.read(img, hex_cell_x(col) + k * CELL_W, row, black_ink)
                        for k in (0, 1))
        if shown != "%02X" % value:
            problems.append("edited byte shows %s in hex, typed %r (%02X)" % (shown, char, value))
        nxt = "".join(s.glyphs.read(img, hex_cell_x(col + 1) + k * CELL_W, row, black_ink)
                      for k in (0, 1))
        if nxt != "%02X" % s.data[offset + 1]:
            problems.append("next byte shows %s in hex, the file holds %02X"
                            % (nxt, s.data[offset + 1]))
        allowed = [(hex_cell_x(col), CELL_H * row, 2 * HEX_CELL_W, CELL_H + 3),
                   (char_cell_x(col), CELL_H * row, 2 * CELL_W, CELL_H + 3)]
        stray = yellow_outside(img, allowed)
        if stray:
            problems.append("%d yellow pixels away from the edited and the next byte" % stray)
        return problems

    s.wait_shot("char-edited", edited)


def step_jump(s, text, first_offset):
    """JumpTo Offset from the menu; types `text` into the input box."""
    step_menu(s, "JumpTo Offset")
    box = s.program.wait_window("Byteloom", timeout=20.0)
    s.program.focus(box)
    s.shot("jump-box", box)
    s.program.type_text(text)
    s.program.type_keys("Return")
    step_expect_page(s, first_offset, "jumped")


def step_open_save_as(s):
    """Save As from the menu; the file dialog it brings up."""
    step_menu(s, "Save As")
    dialog = s.program.wait_window("Save File As", timeout=20.0)
    s.program.focus(dialog)
    s.shot("save-as", dialog)
    return dialog


def step_fill_save_as(s, dialog, typed, confirm=None):
    """Types `typed` into the file dialog's name field and Return. `confirm`
    answers the question about replacing a file ("y" or "n"); None when no
    question may come: then the caption must name the new file."""
    s.program.type_text(typed)
    s.shot("save-as-typed", dialog)
    s.program.type_keys("Return")
    if confirm is None:
        # Set once the file is written; an unexpected box would keep it back.
        target = typed if typed.endswith(".bin") else typed + ".bin"
        s.program.wait_window("Editing " + target, timeout=20.0)
        return
    box = s.program.wait_window("Confirm Overwrite", timeout=20.0)
    s.shot("confirm", box)
    s.program.focus(box)
    s.program.type_keys(confirm)


def step_close(s, answer=None):
    """Closes the window as a window manager would. `answer` is None when no
    question may come, else "y" or "n" for the question about unsaved edits."""
    known = set(s.program.x.mapped_toplevels())
    s.program.close_window(s.window)
    if answer is not None:
        box = s.program.wait_new_window(known, timeout=20.0)
        check(box is not None, "closing after an edit asked nothing (program %s)"
              % ("ended" if not s.program.running() else "still running"))
        s.shot("question", box)
        s.program.focus(box)
        s.program.type_keys(answer)
    status = s.program.wait_exit(timeout=20.0)
    check(status is not None, "the program was still running 20 s after the close; windows up: "
          "%r" % [s.program.x.name_of(w) for w in s.program.x.mapped_toplevels()])
    check(status == 0, "the program ended with status %s\n%s" % (status, s.program.log_tail()))


def step_check_file(s, expected, path=None, timeout=0.0):
    """Compares a file with `expected` byte for byte; with a timeout, first
    waits for it to be written, where nothing on screen tells when."""
    path = path or s.path

    def read():
        try:
            with open(path, "rb") as f:
                on_disk = f.read()
        except FileNotFoundError:
            return False, None
        return on_disk == expected, on_disk

    _, on_disk = xsession.wait_for(read, timeout)
    check(on_disk is not None, "%s does not exist" % path)
    check(len(on_disk) == len(expected), "file is %d bytes, expected %d"
          % (len(on_disk), len(expected)))
    diff = [i for i in range(len(expected)) if on_disk[i] != expected[i]]
    check(not diff, "file differs at %d offsets, first %06X: %02X instead of %02X"
          % (len(diff), diff[0], on_disk[diff[0]], expected[diff[0]]) if diff else "")


# ---------------------------------------------------------------- scenarios

def scenario_edit_and_discard(s):
    """Path given unquoted in several arguments; an edit, then No to the question."""
    original = bytes(s.data)
    step_open(s, s.path.split(" "))
    step_check_first_page(s)
    step_edit_byte(s, row=3, col=5, value=0x4D if s.data[0x35] != 0x4D else 0x4E)
    step_close(s, answer="n")
    step_check_file(s, original)


def scenario_edit_and_keep(s):
    """Path given in double quotes; an edit, then Yes to the question saves it."""
    step_open(s, ['"%s"' % s.path])
    step_check_first_page(s)
    step_edit_byte(s, row=30, col=14, value=0xC7 if s.data[0x1EE] != 0xC7 else 0xC8)
    step_close(s, answer="y")
    step_check_file(s, s.data)


def scenario_char_edit_and_save(s):
    """A character typed into the character column, saved with Save Changes
    from the menu; the highlights go and closing asks nothing."""
    step_open(s, [s.path])
    step_check_first_page(s)
    step_edit_char(s, row=9, col=6, char="Z")
    step_menu(s, "Save Changes")
    step_expect_page(s, 0, "saved")  # redrawn plain: nothing left highlighted
    step_check_file(s, s.data)
    check(s.data[0x96] == 0x5A, "the edit did not land at 0x96")
    step_close(s)


def scenario_paging(s):
    """The scroll bar's arrows and its trough below and above the thumb, then
    JumpTo Offset through the input box."""
    step_open(s, [s.path])
    step_check_first_page(s)
    step_scroll_click(s, SCROLL_BAR_H - SCROLL_BAR_W // 2, 0x200, "arrow-down")
    # Eight pages: the thumb is an eighth of the trough and, on pages 1 and 2
    # of 0..7, well away from both of its ends, so these land below and above it.
    step_scroll_click(s, SCROLL_BAR_H - 3 * SCROLL_BAR_W, 0x400, "trough-below")
    step_scroll_click(s, SCROLL_BAR_W + 6, 0x200, "trough-above")
    step_scroll_click(s, SCROLL_BAR_W // 2, 0x000, "arrow-up")
    step_jump(s, "5A3", 0x400)
    step_close(s)


def scenario_save_as(s):
    """Save As to a name without extension (the dialog adds .bin), then again
    onto that file: No to replacing it keeps it, Yes replaces it."""
    original = bytes(s.data)
    step_open(s, [s.path])
    step_check_first_page(s)
    step_edit_byte(s, row=0, col=2, value=0x41 if s.data[2] != 0x41 else 0x42)
    stem = os.path.join(s.folder, "copy of it")
    target = stem + ".bin"
    step_fill_save_as(s, step_open_save_as(s), stem)
    step_check_file(s, s.data, target)
    step_check_file(s, original)  # the file it came from is left alone
    first = bytes(s.data)

    step_edit_byte(s, row=0, col=4, value=0x6B if s.data[4] != 0x6B else 0x6C)
    step_fill_save_as(s, step_open_save_as(s), target, confirm="n")
    dialog = step_open_save_as(s)
    # The No was dealt with before this dialog could come up.
    step_check_file(s, first, target)
    step_fill_save_as(s, dialog, target, confirm="y")
    step_check_file(s, s.data, target, timeout=20.0)
    check(s.program.x.name_of(s.window) == "Editing " + target,
          "after the second Save As the caption reads %r" % s.program.x.name_of(s.window))
    step_close(s)
    step_check_file(s, original)


SCENARIOS = {
    "edit-and-discard": scenario_edit_and_discard,
    "edit-and-keep": scenario_edit_and_keep,
    "char-edit-and-save": scenario_char_edit_and_save,
    "paging": scenario_paging,
    "save-as": scenario_save_as,
}


def take_desktop_option(argv):
    """Applies --desktop=NAME (bare or openbox) as BYTELOOM_E2E_DESKTOP, which
    xsession reads, and checks the name; returns the desktop."""
    for a in argv[1:]:
        if a.startswith("--desktop="):
            os.environ["BYTELOOM_E2E_DESKTOP"] = a.split("=", 1)[1]
    return xsession.desktop()


def run_scenarios(argv, doc, scenarios, label, tools=(), new_session=None, run=None,
                  prepare=None, desktop=None):
    """The command line of every end-to-end script: PATH/TO/byteloom [--keep]
    [--desktop=bare|openbox] [SCENARIO ...]. Runs each chosen scenario in a
    session of its own (a private Xvfb, under the chosen desktop's window manager,
    the program), reports every one, and keeps the screenshots and logs when one
    fails or --keep is given. `new_session(binary, work, name)` makes the session
    (a Session by default), `run(s, name)` runs a scenario (by default
    scenarios[name](s)), `prepare(work)` readies the work folder. The desktop
    also comes from BYTELOOM_E2E_DESKTOP; `desktop` names another one, which the
    sessions bring up themselves (Wayland)."""
    args = [a for a in argv[1:] if not a.startswith("--")]
    keep = "--keep" in argv
    if not args:
        print(doc.strip(), file=sys.stderr)
        return 2
    try:
        desktop = desktop or take_desktop_option(argv)
    except RuntimeError as exc:
        print("FAIL: %s" % exc)
        return 2
    binary = os.path.abspath(args[0])
    chosen = args[1:] or list(scenarios)
    x_tools = ("Xvfb", "xdotool", "import") + xsession.desktop_tools() if desktop in \
        xsession.DESKTOPS else ()
    for tool in x_tools + tuple(tools):
        if shutil.which(tool) is None:
            print("FAIL: %s is missing; run scripts/setup-deps.sh" % tool)
            return 1
    # Stopped with SIGTERM, still stop the X server and the program; against
    # SIGKILL they are started to die with this script.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("terminated"))
    new_session = new_session or Session
    run = run or (lambda s, name: scenarios[name](s))

    work = tempfile.mkdtemp(prefix="byteloom %s e2e " % label)
    if prepare is not None:
        prepare(work)
    passed, failed = 0, 0
    try:
        for name in chosen:
            s = new_session(binary, work, name)
            try:
                s.start_server()
                run(s, name)
                print("PASS: %s" % name)
                passed += 1
            except Exception as exc:  # report every scenario, then fail
                failed += 1
                print("FAIL: %s: %s" % (name, exc))
                if not isinstance(exc, Failure):
                    traceback.print_exc(file=sys.stdout)
                if s.program is not None:
                    print("--- program output ---\n" + s.program.log_tail())
            finally:
                s.stop()
    finally:
        if keep or passed < len(chosen):
            print("screenshots and logs: %s" % work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    print("%d passed, %d failed (desktop: %s)" % (passed, failed, desktop))
    return 1 if failed else 0


def main(argv):
    return run_scenarios(argv, __doc__, SCENARIOS, "editor")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
