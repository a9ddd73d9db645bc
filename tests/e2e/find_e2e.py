#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""End-to-end test of Find, in a real X server with real keys.

A file holds 4D 5A 90 twice, on pages 1 and 3. Ctrl+F with nothing selected
brings up the input box; the query typed and Return show the first match's page
with its byte selected and the hex editor open. F3 goes on to the second; F3
again goes round the file's end, which a box says, back to the first; Shift+F3
goes round the start to the second. A query found nowhere and input that is no
query bring up a message and move nothing (typed over the last query, which the
box starts with); F3 then asks again, and text in quotes typed there is found.
F3 from the character editor finds the match after its byte. The hex editor,
still with the keyboard, takes two digits over the match, and Ctrl+S writes
them. Usage:

    find_e2e.py PATH/TO/byteloom [--keep] [SCENARIO ...]
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import editor_e2e as e2e  # noqa: E402
from editor_e2e import AREA_X, AREA_Y, CELL_H, CELL_W, HEX_CELL_W, ROWS, check  # noqa: E402

FILE_SIZE = 2048  # pages 0 to 3
PATTERN = bytes([0x4D, 0x5A, 0x90])
HITS = [0x305, 0x6A0]  # on page 1 and page 3
NOWHERE = "4D 5A 90 4D"


def find_all(data, pattern):
    found, at = [], data.find(pattern)
    while at >= 0:
        found.append(at)
        at = data.find(pattern, at + 1)
    return found


def key_opens(s, keys, what):
    """Presses `keys`; a box named as the program must come up. Returns its id."""
    known = set(s.program.x.mapped_toplevels())
    s.program.type_keys(*keys)
    wid = s.program.wait_new_window(known, timeout=20.0)
    check(wid is not None, "%s brought up no window (%s)" % (" ".join(keys), what))
    name = s.program.x.name_of(wid)
    check(name == "Byteloom", "%s brought up %r (%s)" % (" ".join(keys), name, what))
    return wid


def escape_closes(s, wid, what):
    """Escape closes an OK box; the main window gets the keyboard back (with no
    window manager nobody else gives it)."""
    s.program.focus(wid)
    s.program.type_keys("Escape")
    check(s.program.wait_gone(wid), "Escape left %s up" % what)
    s.program.focus(s.window)


def ask(s, keys, typed, label):
    """Brings up the Find box with `keys`, types `typed` over its entry and
    presses Return; the box must close."""
    box = key_opens(s, keys, "the Find box")
    s.program.focus(box)
    s.shot(label, box)
    s.program.type_text(typed)
    s.program.type_keys("Return")
    check(s.program.wait_gone(box), "the Find box stayed up after Return")
    s.program.focus(s.window)


def ask_refused(s, typed, label):
    """Ctrl+F with `typed`: a message box must follow the Find box; Escape closes it."""
    box = key_opens(s, ["ctrl+f"], "the Find box")
    s.program.focus(box)
    known = set(s.program.x.mapped_toplevels())
    s.program.type_text(typed)
    s.program.type_keys("Return")
    check(s.program.wait_gone(box), "the Find box stayed up after Return")
    message = s.program.wait_new_window(known - {box}, timeout=20.0)
    check(message is not None, "%r brought up no message" % typed)
    s.shot(label, message)
    escape_closes(s, message, "the message about %r" % typed)


def expect_hit(s, offset, label):
    """Waits until the dump shows the page holding `offset`, with that byte
    highlighted in both columns, the hex editor over its hex cell, and nothing
    else yellow."""
    top = offset - offset % e2e.PAGE_SIZE
    row, col = divmod(offset - top, 16)

    def shown(img):
        wrong = [r for r in range(ROWS) if e2e.read_offset(s, img, r) != "%06X" % (top + 16 * r)]
        if wrong:
            return ["row %d: offset column reads %s, expected %06X"
                    % (r, e2e.read_offset(s, img, r), top + 16 * r) for r in wrong[:3]]
        problems = e2e.highlighted_problems(img, "hex cell of the match (editor)",
                                            e2e.hex_cell_x(col), row, HEX_CELL_W, editor=True)
        problems += e2e.highlighted_problems(img, "character cell of the match",
                                             e2e.char_cell_x(col), row, CELL_W)
        # The editor reaches a little into the next row.
        allowed = [(e2e.hex_cell_x(col), CELL_H * row, HEX_CELL_W, CELL_H + 3),
                   (e2e.char_cell_x(col), CELL_H * row, CELL_W, CELL_H + 3)]
        stray = e2e.yellow_outside(img, allowed)
        if stray:
            problems.append("%d yellow pixels away from the match" % stray)
        return problems

    return s.wait_shot(label, shown)


def scenario_find(s):
    data = bytearray(e2e.sample_bytes(FILE_SIZE))
    for at in HITS:
        data[at:at + len(PATTERN)] = PATTERN
    check(find_all(data, PATTERN) == HITS, "the sample holds the pattern elsewhere too")
    check(find_all(data, bytes.fromhex(NOWHERE)) == [], "the sample holds %s" % NOWHERE)
    s.data = data
    with open(s.path, "wb") as f:
        f.write(data)
    e2e.step_open(s, [s.path])
    e2e.step_check_first_page(s)

    # Nothing selected: from the top of page 0, the match on page 1.
    ask(s, ["ctrl+f"], "4D 5A 90", "find-box")
    expect_hit(s, HITS[0], "first-match")
    s.program.type_keys("F3")
    expect_hit(s, HITS[1], "next-match")

    # Past the last match: a box says the search went round; the first match shows.
    note = key_opens(s, ["F3"], "the note about going round the end")
    s.shot("round-the-end", note)
    escape_closes(s, note, "the note about going round the end")
    expect_hit(s, HITS[0], "match-after-the-end")
    note = key_opens(s, ["shift+F3"], "the note about going round the start")
    s.shot("round-the-start", note)
    escape_closes(s, note, "the note about going round the start")
    expect_hit(s, HITS[1], "match-after-the-start")

    # From the character editor on byte 2 of page 3: F3 finds the match after it.
    s.program.click(s.window, AREA_X + e2e.char_cell_x(2) + 3, AREA_Y + CELL_H // 2)
    s.program.type_keys("F3")
    expect_hit(s, HITS[1], "from-the-character-editor")

    # Found nowhere, and input that is no query: a message, and nothing moves.
    ask_refused(s, NOWHERE, "not-found")
    expect_hit(s, HITS[1], "after-not-found")
    ask_refused(s, "4D5", "refused")
    expect_hit(s, HITS[1], "after-refused")

    # With no query to find, F3 brings up the box again; the query typed there is
    # found after the selected match, round the end.
    box = key_opens(s, ["F3"], "the Find box")
    s.program.focus(box)
    known = set(s.program.x.mapped_toplevels())
    s.program.type_text("\"MZ\" 90")
    s.program.type_keys("Return")
    check(s.program.wait_gone(box), "the Find box stayed up after Return")
    note = s.program.wait_new_window(known - {box}, timeout=20.0)
    check(note is not None, "going round the end brought up no note")
    escape_closes(s, note, "the note about going round the end")
    expect_hit(s, HITS[0], "asked-again")

    # The hex editor has the keyboard: two digits go over the match, Ctrl+S writes.
    s.program.type_keys("4", "1")
    data[HITS[0]] = 0x41
    s.program.type_keys("ctrl+s")
    e2e.step_check_file(s, data, timeout=20.0)
    e2e.step_close(s)
    e2e.step_check_file(s, data)


SCENARIOS = {
    "find": scenario_find,
}


def main(argv):
    return e2e.run_scenarios(argv, __doc__, SCENARIOS, "find")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
