#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""End-to-end test of saving by a user who is not root.

Each case makes a folder and a file with the owners and modes of a real
situation, starts the real program on it as another user (setpriv), edits a
byte with real keys, chooses Save Changes from the right-click menu with the
real mouse, and then checks the file byte for byte, its owner, group and mode,
and that nothing else was left in the folder. Usage (as root):

    save_e2e.py PATH/TO/byteloom [--keep] [CASE ...]
"""

import collections
import os
import stat
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import editor_e2e  # noqa: E402
import xsession  # noqa: E402
from editor_e2e import check  # noqa: E402

# folder and file: (uid, gid, mode); user: the setpriv options of the saver; name: the
# file's name (None: the session's own), with bytes that are not UTF-8 as Python's
# surrogate escapes; in_place: whether the file must keep its inode.
Case = collections.namedtuple("Case", "folder file user name in_place",
                              defaults=(None, True))

NOBODY = ["--reuid=65534", "--regid=65534", "--clear-groups"]
OWNER, OTHER, TEAM = 4321, 4322, 12345

CASES = {
    # The file may be written, its folder not: nothing can be made beside it.
    "folder-not-writable": Case(folder=(0, 0, 0o755), file=(65534, 65534, 0o644), user=NOBODY),
    # Someone else's world-writable file in a folder like /tmp: the folder refuses
    # replacing it.
    "sticky-folder": Case(folder=(0, 0, 0o1777), file=(OWNER, OWNER, 0o666), user=NOBODY),
    # A file shared by a group, saved by a member who does not own it: the owner must
    # stay, or it could no longer read its own file.
    "group-shared": Case(folder=(0, TEAM, 0o2775), file=(OWNER, TEAM, 0o660),
                         user=["--reuid=%d" % OTHER, "--regid=%d" % OTHER,
                               "--groups=%d" % TEAM]),
    # Named on the command line by a name that is not UTF-8 (byte 0xE9, Latin-1 "e"
    # with acute), in the user's own folder: replaced the all-or-nothing way.
    "name-not-utf8": Case(folder=(65534, 65534, 0o755), file=(65534, 65534, 0o640), user=NOBODY,
                          name="caf\udce9 data.bin", in_place=False),
}


class UserProgram(xsession.Program):
    """The program started through setpriv as another user, with a home and a
    runtime folder of that user's own."""

    def __init__(self, user, uid, binary, args, server, log_path, home):
        super().__init__("setpriv", user + ["--", binary] + list(args), server, log_path, home)
        self.uid = uid

    def env(self):
        env = super().env()
        os.chown(env["XDG_RUNTIME_DIR"], self.uid, -1)
        env["HOME"] = self.workdir
        return env


class UserSession(editor_e2e.Session):
    def __init__(self, binary, work, name, case):
        super().__init__(binary, work, name)
        self.case = case
        self.uid = int(next(o for o in case.user if o.startswith("--reuid=")).split("=")[1])
        self.home = os.path.join(work, name + " home")
        os.makedirs(self.home)
        os.chown(self.home, self.uid, -1)
        if case.name:
            renamed = os.path.join(self.folder, case.name)
            os.rename(self.path, renamed)
            self.path = renamed
        uid, gid, mode = case.file
        os.chown(self.path, uid, gid)
        os.chmod(self.path, mode)
        uid, gid, mode = case.folder
        os.chown(self.folder, uid, gid)
        os.chmod(self.folder, mode)

    def start_program(self, args):
        self.program = UserProgram(self.case.user, self.uid, self.binary, args, self.server,
                                   os.path.join(self.work, self.name + "-byteloom.log"),
                                   self.home).start()


def run_case(s):
    before = os.stat(s.path)
    if s.case.name:
        # The caption shows bytes that are not UTF-8 as U+FFFD.
        s.start_program([s.path])
        shown = "".join("\ufffd" if "\udc80" <= c <= "\udcff" else c for c in s.path)
        s.window = s.program.wait_window("Editing " + shown)
        s.program.focus(s.window)
    else:
        editor_e2e.step_open(s, [s.path])
    editor_e2e.step_check_first_page(s)
    editor_e2e.step_edit_byte(s, row=2, col=7, value=0x5A if s.data[0x27] != 0x5A else 0x5B)
    editor_e2e.step_menu(s, "Save Changes")
    # Redrawn without highlights only once the save succeeded; a failed one shows a
    # message instead and keeps the edit highlighted.
    editor_e2e.step_expect_page(s, 0, "saved")
    editor_e2e.step_check_file(s, s.data)
    after = os.stat(s.path)
    uid, gid, mode = s.case.file
    check((after.st_uid, after.st_gid) == (uid, gid),
          "the file now belongs to %d:%d, it belonged to %d:%d"
          % (after.st_uid, after.st_gid, uid, gid))
    check(stat.S_IMODE(after.st_mode) == mode,
          "the file's mode is now %o, it was %o" % (stat.S_IMODE(after.st_mode), mode))
    if s.case.in_place:
        check(after.st_ino == before.st_ino, "the file was replaced, not written in place")
    else:
        check(after.st_ino != before.st_ino, "the file was written in place, not replaced")
    left = sorted(set(os.listdir(s.folder)) - {os.path.basename(s.path)})
    check(not left, "the save left %s in the folder" % left)
    editor_e2e.step_close(s)


def main(argv):
    if os.geteuid() != 0:
        print("SKIP: only root can start the program as other users")
        return 0
    return editor_e2e.run_scenarios(
        argv, __doc__, CASES, "save", tools=("setpriv",),
        new_session=lambda binary, work, name: UserSession(binary, work, name, CASES[name]),
        run=lambda s, name: run_case(s),
        prepare=lambda work: os.chmod(work, 0o755))  # the other users must reach their folders


if __name__ == "__main__":
    sys.exit(main(sys.argv))
