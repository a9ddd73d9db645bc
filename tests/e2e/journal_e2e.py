#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""End-to-end test of a save written into the file itself and killed part way.

The file has a second name, so Save Changes writes into the file itself. The
program runs with a library preloaded that kills it when a write into the
file reaches offset 256; it saves two edits, one before that offset and one
after it, and is killed between them: the file is torn and the save's journal
is in the program's cache.
Started again on the file, the program finishes the save before it shows the
file, says so in a message box, and shows the saved bytes;
the file is whole on disk and the journal is gone. Usage (the library is
tests/e2e's kill_mid_write):

    journal_e2e.py PATH/TO/byteloom PATH/TO/kill_mid_write.so [--keep] [SCENARIO ...]
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import editor_e2e  # noqa: E402
import questions_e2e  # noqa: E402
import xsession  # noqa: E402
from editor_e2e import check  # noqa: E402



class KilledProgram(xsession.Program):
    """The program with the library that kills it when a write into the file reaches
    offset 256."""

    def __init__(self, library, target, *args):
        super().__init__(*args)
        self.library = library
        self.target = target

    def env(self):
        env = super().env()
        env["LD_PRELOAD"] = self.library
        env["KILL_AT_WRITE_OF"] = self.target
        env["KILL_AT_OFFSET"] = "256"  # between the two edits
        # A sanitizer runtime wants to come first; the preloaded library has none.
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
        return env


class JournalSession(editor_e2e.Session):
    library = None

    def __init__(self, binary, work, name):
        super().__init__(binary, work, name)
        os.link(self.path, os.path.join(self.folder, "second name.bin"))
        self.killed = True

    def start_program(self, args):
        log = os.path.join(self.work, "%s-byteloom-%s.log"
                           % (self.name, "killed" if self.killed else "again"))
        if self.killed:
            self.program = KilledProgram(self.library, self.path, self.binary, args, self.server,
                                         log, self.folder)
        else:
            self.program = xsession.Program(self.binary, args, self.server, log, self.folder)
        self.program.start()

    def journals(self):
        folder = os.path.join(self.program.env()["XDG_CACHE_HOME"], "byteloom")
        return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def edit_another_byte(s, row, col, value):
    """As editor_e2e.step_edit_byte, with an edit already highlighted elsewhere."""
    e = editor_e2e
    offset = 16 * row + col
    check(s.data[offset] != value, "pick a byte that the edit really changes")
    s.program.click(s.window, e.AREA_X + e.hex_cell_x(col) + 6, e.AREA_Y + e.CELL_H * row + 4)
    s.wait_shot("selected", lambda img: e.highlighted_problems(
        img, "hex cell of the clicked byte", e.hex_cell_x(col), row, e.HEX_CELL_W, editor=True))
    s.program.type_keys(*("%02x" % value))
    s.data[offset] = value

    def edited(img):
        problems = e.highlighted_problems(img, "hex cell of the edited byte", e.hex_cell_x(col),
                                          row, e.HEX_CELL_W)
        problems += e.highlighted_problems(img, "character cell of the edited byte",
                                           e.char_cell_x(col), row, e.CELL_W)
        if problems:
            return problems
        shown = "".join(s.glyphs.read(img, e.hex_cell_x(col) + k * e.CELL_W, row, e.black_ink)
                        for k in (0, 1))
        return [] if shown == "%02X" % value else ["edited byte shows %s, typed %02X"
                                                    % (shown, value)]

    s.wait_shot("edited-again", edited)


def scenario_killed_save_is_finished(s):
    """Two edits, Save Changes killed between their writes; started again, the
    program finishes the save and says so."""
    original = bytes(s.data)
    editor_e2e.step_open(s, [s.path])
    editor_e2e.step_check_first_page(s)
    editor_e2e.step_edit_byte(s, row=2, col=7, value=0x5A if s.data[0x27] != 0x5A else 0x5B)
    edit_another_byte(s, row=20, col=3, value=0xC4 if s.data[0x143] != 0xC4 else 0xC5)
    editor_e2e.step_menu(s, "Save Changes")
    status = s.program.wait_exit(timeout=10.0)
    check(status == -9, "the save was to be killed; the program ended with status %s\n%s"
          % (status, s.program.log_tail()))
    with open(s.path, "rb") as f:
        torn = f.read()
    check(torn[0x27] == s.data[0x27] and torn[0x143] == original[0x143],
          "the kill did not land between the save's two writes")
    journals = s.journals()
    check(len(journals) == 1 and journals[0].endswith(".journal"),
          "the killed save left %r in the journals' folder" % journals)
    s.program.stop()

    s.killed = False
    editor_e2e.step_open(s, [s.path])
    # The file was loaded (its caption is up); the one box a load shows after that is the
    # note that the save was finished, whose words tests/editing/test_finished_save reads
    # (a Qt message box gives its text to no other program here).
    box = questions_e2e.wait_box(s, {s.window}, "Byteloom", "finished")
    s.program.focus(box)
    s.program.type_keys("Return")
    questions_e2e.wait_gone(s, box, "the message")
    editor_e2e.step_check_file(s, s.data)
    check(not s.journals(), "the journal is still there: %r" % s.journals())
    s.program.focus(s.window)
    editor_e2e.step_expect_page(s, 0, "finished")  # the saved bytes, nothing highlighted
    editor_e2e.step_close(s)
    editor_e2e.step_check_file(s, s.data)


SCENARIOS = {
    "killed-save-is-finished": scenario_killed_save_is_finished,
}


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    JournalSession.library = os.path.abspath(argv[2])
    return editor_e2e.run_scenarios([argv[0], argv[1]] + argv[3:], __doc__, SCENARIOS,
                                    "journal", new_session=JournalSession)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
