#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""End-to-end test of typing through a real input method, in a real X server.

Each scenario starts a private D-Bus session with an input method on it (ibus with
an xkb engine, or fcitx5 with a keyboard layout), gives the X server the same
keyboard layout and starts the program with QT_IM_MODULE naming that input method.
Dead keys, single keys of the layout and compose sequences are typed with real keys
(xdotool) into both editors: the program must live, show the bytes typed, each
once, and save exactly them (Ctrl+S). Usage:

    input_method_e2e.py PATH/TO/byteloom [--keep] [SCENARIO ...]
"""

import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import editor_e2e as e2e  # noqa: E402
import xsession  # noqa: E402
from editor_e2e import AREA_X, AREA_Y, CELL_H, CELL_W, check  # noqa: E402

# The addons of fcitx5 a test needs: its D-Bus front ends, the keyboard engine and
# the X11 connection. The rest (panels, notifications, spell checking, ...) stay off.
FCITX5_OFF = ("classicui,kimpanel,notificationitem,notifications,clipboard,emoji,quickphrase,"
              "spell,unicode,wayland,waylandim,xim,imselector,ibusfrontend")


class ImProgram(xsession.Program):
    """The program with the input method's environment added to the usual one."""

    def __init__(self, binary, args, server, log_path, workdir, extra_env):
        super().__init__(binary, args, server, log_path, workdir)
        self.extra_env = extra_env

    def env(self):
        env = super().env()
        env.update(self.extra_env)
        return env


class ImSession(e2e.Session):
    """A session whose X server has a D-Bus session and an input method beside it."""

    def __init__(self, binary, work, name):
        super().__init__(binary, work, name)
        self.kind, self.engine, self.layout = SETUPS[name]
        self.home = os.path.join(work, name + " home")
        self.bus = None
        self.method = None
        self.method_log = os.path.join(work, name + "-%s.log" % self.kind)
        self.im_env = {}

    def start_server(self):
        super().start_server()
        config = os.path.join(self.home, ".config")
        runtime = os.path.join(self.folder, "xdg-runtime")  # the program's, too
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env = dict(os.environ, DISPLAY=self.server.display_name, HOME=self.home,
                   XDG_CONFIG_HOME=config, XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
                   XDG_DATA_HOME=os.path.join(self.home, ".local", "share"),
                   XDG_RUNTIME_DIR=runtime)
        env.pop("QT_IM_MODULE", None)
        env.pop("GTK_IM_MODULE", None)
        self.bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL, preexec_fn=xsession._die_with_parent)
        address = self.bus.stdout.readline().decode().strip()
        check(address, "the D-Bus session did not start")
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        self.im_env = {k: env[k] for k in ("HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                           "XDG_DATA_HOME", "DBUS_SESSION_BUS_ADDRESS")}
        if self.kind == "ibus":
            self.start_ibus(env)
        else:
            self.start_fcitx5(env, config)
        subprocess.run(["setxkbmap", self.layout], env=env, check=True, timeout=30)

    def start_ibus(self, env):
        self.method = subprocess.Popen(
            ["ibus-daemon", "--panel=disable", "--emoji-extension=disable", "--config=disable",
             "--verbose"],
            env=env, stdin=subprocess.DEVNULL, stdout=open(self.method_log, "wb"),
            stderr=subprocess.STDOUT, preexec_fn=xsession._die_with_parent)

        def engine_set():
            done = subprocess.run(["ibus", "engine", self.engine], env=env, timeout=30,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            return done.returncode == 0, None

        ok, _ = xsession.wait_for(engine_set, 20.0)
        check(ok, "ibus-daemon took no engine %s within 20 s" % self.engine)
        address = subprocess.run(["ibus", "address"], env=env, timeout=30, check=True,
                                 stdout=subprocess.PIPE).stdout.decode().strip()
        self.im_env.update(QT_IM_MODULE="ibus", IBUS_ADDRESS=address,
                           QT_LOGGING_RULES="qt.qpa.input.methods*=true")

    def start_fcitx5(self, env, config):
        os.makedirs(os.path.join(config, "fcitx5"), exist_ok=True)
        with open(os.path.join(config, "fcitx5", "profile"), "w") as f:
            f.write("[Groups/0]\nName=Test\nDefault Layout=%s\nDefaultIM=%s\n\n"
                    "[Groups/0/Items/0]\nName=%s\nLayout=\n\n[GroupOrder]\n0=Test\n"
                    % (self.layout, self.engine, self.engine))
        self.method = subprocess.Popen(
            ["fcitx5", "--disable", FCITX5_OFF, "--verbose", "default=5,key_trace=5"],
            env=env, stdin=subprocess.DEVNULL, stdout=open(self.method_log, "wb"),
            stderr=subprocess.STDOUT, preexec_fn=xsession._die_with_parent)
        ok, _ = xsession.wait_for(lambda: (self.method_says(r"Loaded addon dbusfrontend")
                                           and self.method_says(r"input method\(s\) in addon"),
                                           None), 20.0)
        check(ok, "fcitx5 was not ready within 20 s:\n" + self.method_text()[-2000:])
        self.im_env.update(QT_IM_MODULE="fcitx")

    def method_text(self):
        with open(self.method_log, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def method_says(self, pattern):
        return re.search(pattern, self.method_text()) is not None

    def start_program(self, args):
        self.program = ImProgram(self.binary, args, self.server,
                                 os.path.join(self.work, self.name + "-byteloom.log"),
                                 self.folder, self.im_env).start()

    def wait_input_method(self):
        """Waits until the program's editor is connected to the input method."""
        if self.kind == "ibus":
            def ready():
                return "QIBusEngineDesc" in self.program_text(), None
            what = "the program did not connect to ibus"
        else:
            def ready():
                return self.method_says(r"Activate: .*%s" % re.escape(self.engine)), None
            what = "fcitx5 never activated %s for the program" % self.engine
        ok, _ = xsession.wait_for(ready, 15.0)
        check(ok, what)

    def program_text(self):
        with open(self.program.log_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def check_keys_went_through(self, keysym):
        """The input method, not Qt's own compose support, handled `keysym`."""
        if self.kind == "ibus":
            # The ibus context of Qt logs each key it hands to ibus and the answer, at
            # once or when the answer comes.
            keysyms = {"dead_acute": 0xFE51, "dead_circumflex": 0xFE52, "Multi_key": 0xFF20}
            handled = re.search(r"filterEvent(Finished)? return \d+ %d \d+ true"
                                % keysyms[keysym], self.program_text())
        else:
            handled = self.method_says(r"KeyEvent: Key\(%s " % keysym)
        check(handled, "%s never reached %s" % (keysym, self.kind))

    def stop(self):
        if self.program is not None:
            self.program.stop()
        xsession.stop_process(self.method)
        xsession.stop_process(self.bus)
        if self.server is not None:
            self.server.stop()


# ---------------------------------------------------------------- steps

def step_start(s):
    """The program on the sample file, its first page, and the input method ready."""
    e2e.step_open(s, [s.path])
    e2e.step_check_first_page(s)
    s.wait_input_method()


def step_click(s, offset, char):
    """A click on a byte of page 0 in the character (or hex) column; waits for its
    editor."""
    row, col = divmod(offset, 16)
    x = e2e.char_cell_x(col) if char else e2e.hex_cell_x(col)
    s.program.click(s.window, AREA_X + x + (3 if char else 6), AREA_Y + CELL_H * row + CELL_H // 2)
    width = CELL_W if char else e2e.HEX_CELL_W
    s.wait_shot("editor", lambda img: e2e.highlighted_problems(
        img, "the clicked byte's editor", x, row, width, glyph=not char, editor=True))


def step_type(s, keys, edits):
    """Types `keys` (keysyms, one key press each) into the open editor; `edits` maps
    each offset the keys must change to its value. Waits until the bytes typed show
    in hex, black on yellow; the program must still be running."""
    s.program.type_keys(*keys)
    for offset, value in edits.items():
        s.data[offset] = value

    def shown():
        # A window that is gone cannot be photographed: a dead program fails at once.
        if not s.program.running():
            return True, ["the program died (status %s)" % s.program.proc.returncode]
        img = s.program.screenshot(s.window)
        problems = []
        for offset, value in edits.items():
            row, col = divmod(offset, 16)
            digits = "".join(s.glyphs.read(img, e2e.hex_cell_x(col) + k * CELL_W, row,
                                           e2e.black_ink) for k in (0, 1))
            if digits != "%02X" % value:
                problems.append("byte %02X shows %s, typed %02X" % (offset, digits, value))
        return not problems, problems

    _, problems = xsession.wait_for(shown, 10.0)
    check(not problems, "typed %s:\n  %s" % (" ".join(keys), "\n  ".join(problems)))
    s.shot("typed")


def step_save_and_check(s):
    """Ctrl+S; the file must then hold exactly the bytes typed."""
    s.program.type_keys("ctrl+s")
    e2e.step_check_file(s, s.data, timeout=10.0)
    check(s.program.running(), "the program ended after the save")


def step_compose_waiting(s, offset, keysym):
    """Presses a dead key in the character editor open on `offset` (of page 0) and waits
    until the input method's preedit shows there."""
    row, col = divmod(offset, 16)
    x0 = AREA_X + e2e.char_cell_x(col)
    y0 = AREA_Y + CELL_H * row

    def cell(img):
        return [img.pixel(x0 + dx, y0 + dy) for dx in range(CELL_W) for dy in range(CELL_H)]

    before = cell(s.program.screenshot(s.window))
    s.program.type_keys(keysym)
    ok, _ = xsession.wait_for(lambda: (cell(s.program.screenshot(s.window)) != before, None),
                              10.0)
    check(ok, "the preedit of %s never showed in the editor" % keysym)


def unchanged_by(s, offset, values):
    check(all(s.data[offset + k] != v for k, v in enumerate(values)),
          "pick bytes that the typing really changes")


# ---------------------------------------------------------------- scenarios

def characters_de(s):
    """German layout, character editor: ´ then e is é (E9), the single keys ö and ß
    are F6 and DF (Windows-1252), a compose sequence for the en dash is 96, and a
    dead key then a letter once more. Each typed once, the editor moving on."""
    step_start(s)
    unchanged_by(s, 0x12, (0xE9, 0xF6, 0xDF, 0x96, 0xC9))
    step_click(s, 0x12, char=True)
    step_type(s, ["dead_acute", "e", "odiaeresis", "ssharp",
                  "Multi_key", "minus", "minus", "period", "dead_acute", "shift+e"],
              {0x12: 0xE9, 0x13: 0xF6, 0x14: 0xDF, 0x15: 0x96, 0x16: 0xC9})
    s.check_keys_went_through("dead_acute")
    s.check_keys_went_through("Multi_key")
    step_save_and_check(s)


def hex_de(s):
    """German layout, hex editor: a dead key and a letter, and a compose sequence,
    type nothing; the digits after them go in as usual."""
    step_start(s)
    unchanged_by(s, 0x30, (0x4F, 0xAB))
    step_click(s, 0x30, char=False)
    step_type(s, ["dead_acute", "e", "4", "f", "Multi_key", "o", "c", "a", "b"],
              {0x30: 0x4F, 0x31: 0xAB})
    s.check_keys_went_through("dead_acute")
    step_save_and_check(s)


def both_editors_fr(s):
    """French layout: ^ then e is ê (EA) in the character editor; in the hex editor
    ^ then e types nothing and the digits after it go in."""
    step_start(s)
    unchanged_by(s, 0x50, (0xEA, 0xEF))
    unchanged_by(s, 0x60, (0x7C,))
    step_click(s, 0x50, char=True)
    step_type(s, ["dead_circumflex", "e", "dead_diaeresis", "i"], {0x50: 0xEA, 0x51: 0xEF})
    s.check_keys_went_through("dead_circumflex")
    step_click(s, 0x60, char=False)
    step_type(s, ["dead_circumflex", "e", "7", "c"], {0x60: 0x7C})
    step_save_and_check(s)


def preedit_dropped_de(s):
    """A dead key waiting for its letter in the character editor, then a click on
    another byte: the dead key goes with the editor (fcitx5 commits a preedit when told
    to forget it: that commit is no typing) and its byte stays as it was; the byte
    clicked takes the next letter alone."""
    step_start(s)
    unchanged_by(s, 0x74, (0x61,))
    step_click(s, 0x70, char=True)
    step_compose_waiting(s, 0x70, "dead_acute")
    step_click(s, 0x74, char=True)
    step_type(s, ["a"], {0x74: 0x61})
    step_save_and_check(s)


# Each scenario's input method, its engine and the X keyboard layout.
SETUPS = {
    "ibus_characters_de": ("ibus", "xkb:de::deu", "de"),
    "ibus_hex_de": ("ibus", "xkb:de::deu", "de"),
    "ibus_both_editors_fr": ("ibus", "xkb:fr::fra", "fr"),
    "fcitx5_characters_de": ("fcitx5", "keyboard-de", "de"),
    "fcitx5_both_editors_fr": ("fcitx5", "keyboard-fr", "fr"),
    "ibus_preedit_dropped_de": ("ibus", "xkb:de::deu", "de"),
    "fcitx5_preedit_dropped_de": ("fcitx5", "keyboard-de", "de"),
}

SCENARIOS = {
    "ibus_characters_de": characters_de,
    "ibus_hex_de": hex_de,
    "ibus_both_editors_fr": both_editors_fr,
    "fcitx5_characters_de": characters_de,
    "fcitx5_both_editors_fr": both_editors_fr,
    "ibus_preedit_dropped_de": preedit_dropped_de,
    "fcitx5_preedit_dropped_de": preedit_dropped_de,
}


def main(argv):
    return e2e.run_scenarios(argv, __doc__, SCENARIOS, "input method",
                             tools=("dbus-daemon", "ibus-daemon", "ibus", "fcitx5", "setxkbmap"),
                             new_session=ImSession)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
