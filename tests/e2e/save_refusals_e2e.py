#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""End-to-end test of the saves that must not go where they used to.

link-swap: the file being edited is replaced by a symbolic link to another
file meanwhile (as another user of a shared folder can do). Save Changes
writes nothing through the link: a message names where it leads, the Save As
dialog follows, the edits go to the name chosen there, and the other file
keeps its bytes.

full-disk: the file lies on a file system with no space left for a copy of
it. Ctrl+S writes the bytes into the file itself, with no message, and the
file keeps its inode. Needs root (a tmpfs of its own).

Usage:

    save_refusals_e2e.py PATH/TO/byteloom [--keep] [SCENARIO ...]
"""

import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import editor_e2e  # noqa: E402
import questions_e2e  # noqa: E402
from editor_e2e import check  # noqa: E402


def read(path):
    with open(path, "rb") as f:
        return f.read()


def edited_value(s):
    return 0x5A if s.data[0x25] != 0x5A else 0x5B


def scenario_link_swap(s):
    other = os.path.join(s.folder, "someone else's.bin")
    theirs = bytes(range(256)) * 8
    with open(other, "wb") as f:
        f.write(theirs)
    editor_e2e.step_open(s, [s.path])
    editor_e2e.step_check_first_page(s)
    editor_e2e.step_edit_byte(s, row=2, col=5, value=edited_value(s))
    os.unlink(s.path)
    os.symlink(other, s.path)
    known = set(s.program.x.mapped_toplevels())
    editor_e2e.step_menu(s, "Save Changes")
    message = questions_e2e.wait_box(s, known, "Byteloom", "link-refused")
    check(read(other) == theirs, "the save wrote through the link")
    s.program.focus(message)
    s.program.type_keys("Return")
    questions_e2e.wait_gone(s, message, "the message")
    dialog = s.program.wait_window("Save File As", timeout=10.0)
    s.program.focus(dialog)
    elsewhere = os.path.join(s.folder, "saved elsewhere.bin")
    s.program.type_text(elsewhere)
    s.program.type_keys("Return")
    s.program.wait_window("Editing " + elsewhere, timeout=10.0)
    editor_e2e.step_check_file(s, s.data, elsewhere, timeout=10.0)
    check(read(other) == theirs, "the other file changed")
    check(os.path.islink(s.path) and os.readlink(s.path) == other, "the link was touched")
    editor_e2e.step_close(s)


def scenario_full_disk(s):
    if os.geteuid() != 0:
        print("SKIP: full-disk: a tmpfs of its own needs root")
        return
    mount = os.path.join(s.folder, "small disk")
    os.makedirs(mount)
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k", "tmpfs", mount], check=True)
    try:
        path = os.path.join(mount, "sample data.bin")
        with open(path, "wb") as f:
            f.write(s.data)
        # Every byte that is left taken, so that no copy of the file fits.
        fd = os.open(os.path.join(mount, "filler"), os.O_WRONLY | os.O_CREAT, 0o600)
        try:
            while os.write(fd, b"\0" * 4096) > 0:
                pass
        except OSError:
            pass
        os.close(fd)
        inode = os.stat(path).st_ino
        s.path = path
        editor_e2e.step_open(s, [s.path])
        editor_e2e.step_check_first_page(s)
        editor_e2e.step_edit_byte(s, row=2, col=5, value=edited_value(s))
        known = set(s.program.x.mapped_toplevels())
        s.program.focus(s.window)
        s.program.type_keys("ctrl+s")
        editor_e2e.step_check_file(s, s.data, timeout=10.0)
        time.sleep(1.0)
        new = [w for w in s.program.x.mapped_toplevels() if w not in known]
        check(not new, "a box came up: %r" % [s.program.x.name_of(w) for w in new])
        check(os.stat(path).st_ino == inode, "the file was replaced, not written in place")
        editor_e2e.step_expect_page(s, 0, "saved")
        editor_e2e.step_close(s)
    finally:
        # Lazily: a program that failed to end still holds the file.
        subprocess.run(["umount", "-l", mount], check=False)


SCENARIOS = {
    "link-swap": scenario_link_swap,
    "full-disk": scenario_full_disk,
}


def main(argv):
    return editor_e2e.run_scenarios(argv, __doc__, SCENARIOS, "save refusals")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
