#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The screenshot the AppStream metainfo shows (resources/screenshot.png) is the real
window of this build with a file loaded, as it looks now: the program runs in a private
Xvfb on a sample file and its window must match the kept picture pixel for pixel.

    screenshot_check.py PATH/TO/byteloom PATH/TO/screenshot.png [--update]

--update writes the window's picture over the kept one (after a change to how the window
looks) and its size into the metainfo's <image> beside it (resources/); the check then
passes.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import xsession  # noqa: E402


def sample_bytes():
    """4 KiB to look at: a line of text, every byte value, then a pattern."""
    text = b"Byteloom sample file: every byte value follows.\r\n"
    data = text + bytes(range(256)) * 4 + bytes((i * 37 + 11) & 0xFF for i in range(4096))
    return data[:4096]


def read_png(path):
    out = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, timeout=60, check=False)
    if out.returncode != 0:
        raise SystemExit("screenshot_check: cannot read %s: %s"
                         % (path, out.stderr.decode("utf-8", "replace")))
    return xsession.Screenshot.from_ppm(out.stdout)


def differing(a, b):
    if (a.width, a.height) != (b.width, b.height):
        return None
    return sum(1 for i in range(0, len(a.rgb), 3) if a.rgb[i:i + 3] != b.rgb[i:i + 3])


def set_metainfo_size(folder, width, height):
    """The screenshot's size in the metainfo of the folder the picture is kept in."""
    for name in os.listdir(folder):
        if not name.endswith(".metainfo.xml"):
            continue
        path = os.path.join(folder, name)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        new = re.sub(r'(<image type="source") width="\d+" height="\d+"',
                     r'\1 width="%d" height="%d"' % (width, height), text)
        if new != text:
            with open(path, "w", encoding="utf-8") as f:
                f.write(new)
            print("wrote the size into %s" % path)


def main(argv):
    if len(argv) not in (3, 4) or (len(argv) == 4 and argv[3] != "--update"):
        print(__doc__, file=sys.stderr)
        return 2
    binary, kept_path = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    update = len(argv) == 4
    kept = None if update else read_png(kept_path)
    work = tempfile.mkdtemp(prefix="byteloom-screenshot-")
    server = program = None
    ok = False
    try:
        sample = os.path.join(work, "sample.bin")
        with open(sample, "wb") as f:
            f.write(sample_bytes())
        server = xsession.XvfbServer(os.path.join(work, "xvfb.log")).start()
        program = xsession.Program(binary, [sample], server, os.path.join(work, "byteloom.log"),
                                   work).start()
        wid = program.wait_window("Editing " + sample, timeout=30.0)
        last = [None]

        def settled():
            # The first paint is asynchronous: two pictures in a row alike, and with
            # --update nothing to compare with.
            shot = program.screenshot(wid)
            before, last[0] = last[0], shot
            if kept is not None:
                n = differing(shot, kept)
                return n == 0, n
            return before is not None and before.rgb == shot.rgb, None

        matched, detail = xsession.wait_for(settled, timeout=10.0, interval=0.3)
        shot = last[0]
        if update:
            shot.save_png(kept_path)
            print("wrote %s (%dx%d)" % (kept_path, shot.width, shot.height))
            set_metainfo_size(os.path.dirname(kept_path), shot.width, shot.height)
            ok = True
        elif matched:
            print("ok   the kept screenshot is the window as it looks now (%dx%d)"
                  % (shot.width, shot.height))
            ok = True
        else:
            seen = os.path.join(work, "window.png")
            shot.save_png(seen)
            what = ("size %dx%d, kept %dx%d" % (shot.width, shot.height, kept.width, kept.height)
                    if detail is None else "%d pixels differ" % detail)
            print("FAIL the window no longer looks like %s (%s); it looks like %s. If the "
                  "change is meant, run: %s %s %s --update"
                  % (kept_path, what, seen, argv[0], binary, kept_path))
    finally:
        if program is not None:
            program.stop()
        if server is not None:
            server.stop()
        if ok:
            shutil.rmtree(work, ignore_errors=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
