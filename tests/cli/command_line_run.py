#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The real program's command line: --help and --version print to stdout and exit 0
with no display at all; any other command line then prints one line saying that a
display is needed and exits 1; a file of that name, or the option among other words, is a
file name as for any other command line (the window's caption shows which file
opened). Usage:

    command_line_run.py PATH/TO/byteloom VERSION
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import xsession  # noqa: E402

USAGE = (
    "Usage: byteloom [FILE]\n"
    "Edits the bytes of FILE in place, a page of 512 bytes at a time.\n"
    "\n"
    "The whole command line names one file: its words are joined with single\n"
    "blanks and double quotes are removed, so a name with blanks needs no quotes.\n"
    "\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "A file named --help or --version in the working folder opens instead.\n"
)

# Without a window: (what, arguments, folders made in the working folder, stdout).
OPTIONS = [
    ("--help", ["--help"], [], "usage"),
    ("--version", ["--version"], [], "version"),
    ("--help in quotes", ['"--help"'], [], "usage"),
    ("a folder named --help", ["--help"], ["--help"], "usage"),
]

NO_DISPLAY = "byteloom: a display is needed: neither DISPLAY nor WAYLAND_DISPLAY is set\n"

# Without a display, any other command line: (what, arguments, files made in the working
# folder, QT_QPA_PLATFORM or None). One line on stderr and status 1, not the toolkit's abort.
NEEDS_DISPLAY = [
    ("no arguments", [], [], None),
    ("a file", ["data.bin"], ["data.bin"], None),
    ("no such file", ["missing.bin"], [], None),
    ("--help and a word", ["--help", "x"], [], None),
    ("a file named --help", ["--help"], ["--help"], None),
    ("xcb chosen", ["data.bin"], ["data.bin"], "xcb"),
]

# In a window: (what, arguments, files made in the working folder, the window's caption).
FILE_NAMES = [
    ("a file named --help", ["--help"], ["--help"], "Editing --help"),
    ("a file named --version", ["--version"], ["--version"], "Editing --version"),
    ("a file named --help, quoted", ['"--help"'], ["--help"], "Editing --help"),
    ("--help and a word: the joined name", ["--help", "x"], ["--help x", "--help"],
     "Editing --help x"),
    ("--help and a word, no such file", ["--help", "x"], ["--help"], "Byteloom"),
    ("both options, no such file", ["--version", "--help"], [], "Byteloom"),
]


def no_display_env():
    env = dict(os.environ)
    for var in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"):
        env.pop(var, None)
    return env


def run_option(binary, expected, what, args, folders, work):
    for name in folders:
        os.mkdir(os.path.join(work, name))
    out = subprocess.run([binary] + args, cwd=work, env=no_display_env(),
                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, timeout=60, check=False)
    stdout = out.stdout.decode("utf-8", "replace")
    stderr = out.stderr.decode("utf-8", "replace")
    problems = []
    if out.returncode != 0:
        problems.append("exit status %d" % out.returncode)
    if stdout != expected:
        problems.append("stdout %r, expected %r" % (stdout, expected))
    if stderr:
        problems.append("stderr %r" % stderr)
    return problems


def run_needs_display(binary, what, args, files, platform, work):
    for name in files:
        with open(os.path.join(work, name), "wb") as f:
            f.write(bytes(range(256)))
    env = no_display_env()
    if platform is not None:
        env["QT_QPA_PLATFORM"] = platform
    out = subprocess.run([binary] + args, cwd=work, env=env, stdin=subprocess.DEVNULL,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60,
                         check=False)
    problems = []
    if out.returncode != 1:
        problems.append("exit status %d" % out.returncode)
    if out.stdout:
        problems.append("stdout %r" % out.stdout)
    if out.stderr.decode("utf-8", "replace") != NO_DISPLAY:
        problems.append("stderr %r, expected %r" % (out.stderr, NO_DISPLAY))
    return problems


def run_file_name(binary, server, what, args, files, caption, work):
    for name in files:
        with open(os.path.join(work, name), "wb") as f:
            f.write(bytes(range(256)) * 3)
    env = dict(os.environ)
    env.pop("WAYLAND_DISPLAY", None)
    env["DISPLAY"] = server.display_name
    env["QT_QPA_PLATFORM"] = "xcb"
    runtime = os.path.join(work, "..", "xdg-runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env["XDG_RUNTIME_DIR"] = os.path.abspath(runtime)
    stdout_path = os.path.join(work, "..", "stdout")
    x = xsession.XClient(server.display_name)
    with open(stdout_path, "wb") as out:
        proc = subprocess.Popen([binary] + args, cwd=work, env=env, stdin=subprocess.DEVNULL,
                                stdout=out, stderr=subprocess.DEVNULL)
    problems = []
    try:
        wid, seen = None, set()
        deadline = time.monotonic() + 30.0
        while wid is None and time.monotonic() < deadline and proc.poll() is None:
            for w in x.mapped_toplevels():
                name = x.name_of(w)
                seen.add(name)
                if name == caption:
                    wid = w
            time.sleep(0.1)
        if wid is None:
            problems.append("no window named %r (status %s; windows seen: %r)"
                            % (caption, proc.poll(), sorted(str(s) for s in seen)))
        else:
            # No edits: the close request ends the program at once.
            x.send_delete_window(wid)
            try:
                status = proc.wait(timeout=15)
                if status != 0:
                    problems.append("exit status %d after closing the window" % status)
            except subprocess.TimeoutExpired:
                problems.append("still running after its window was closed")
    finally:
        xsession.stop_process(proc)
        x.close()
    with open(stdout_path, "rb") as f:
        printed = f.read().decode("utf-8", "replace")
    if printed:
        problems.append("printed %r" % printed)
    os.remove(stdout_path)
    return problems


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    binary, version = os.path.abspath(argv[1]), argv[2]
    texts = {"usage": USAGE, "version": "byteloom %s\n" % version}
    root = tempfile.mkdtemp(prefix="byteloom-cli-")
    passed, failed = 0, 0

    def report(what, problems):
        nonlocal passed, failed
        if problems:
            failed += 1
            print("FAIL %s: %s" % (what, "; ".join(problems)))
        else:
            passed += 1
            print("ok   %s" % what)

    server = None
    try:
        for i, (what, args, folders, text) in enumerate(OPTIONS):
            work = os.path.join(root, "option-%d" % i)
            os.mkdir(work)
            report(what, run_option(binary, texts[text], what, args, folders, work))
        for i, (what, args, files, platform) in enumerate(NEEDS_DISPLAY):
            work = os.path.join(root, "no-display-%d" % i)
            os.mkdir(work)
            report("no display, " + what,
                   run_needs_display(binary, what, args, files, platform, work))
        server = xsession.XvfbServer(os.path.join(root, "xvfb.log")).start()
        for i, (what, args, files, caption) in enumerate(FILE_NAMES):
            work = os.path.join(root, "file-%d" % i)
            os.mkdir(work)
            report(what, run_file_name(binary, server, what, args, files, caption, work))
    finally:
        if server is not None:
            server.stop()
    print("%d passed, %d failed" % (passed, failed))
    if failed:
        print("work folder kept: %s" % root)
    else:
        shutil.rmtree(root, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
