#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Every source file names its licence: "SPDX-License-Identifier: MIT" in a comment on its
first line, or on its second after a "#!" line. The source files are those under src/,
tests/, bench/, fuzz/, scripts/, .ci/ and cmake/ named *.cpp, *.h, *.h.in, *.py, *.sh,
*.cmake or CMakeLists.txt, any other file there that starts with "#!", and the top-level
CMakeLists.txt (not fuzz/regressions/, which holds data). scripts/add-spdx.sh adds the
line; it is run here on a scratch tree with a file of every kind too.

    spdx_check.py SOURCE_DIR
"""

import os
import shutil
import stat
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True

LINE = "SPDX-License-Identifier: MIT"
FOLDERS = ("src", "tests", "bench", "fuzz", "scripts", ".ci", "cmake")


def comment_of(rel, head):
    """The comment mark a source file's licence line takes; None for a file that is no
    source."""
    name = os.path.basename(rel)
    if name.endswith((".cpp", ".h", ".h.in")):
        return "//"
    if name.endswith((".py", ".sh", ".cmake")) or name == "CMakeLists.txt":
        return "#"
    if head.startswith(b"#!"):
        return "#"
    return None


def sources(root):
    found = []
    if os.path.isfile(os.path.join(root, "CMakeLists.txt")):
        found.append("CMakeLists.txt")
    for top in FOLDERS:
        for folder, dirs, names in os.walk(os.path.join(root, top)):
            rel_folder = os.path.relpath(folder, root)
            if rel_folder == os.path.join("fuzz", "regressions"):
                dirs[:] = []
                continue
            dirs.sort()
            found += [os.path.join(rel_folder, n) for n in sorted(names)]
    return found


def licence_problem(root, rel):
    """Why the file lacks its licence line; None when it has it or is no source."""
    with open(os.path.join(root, rel), "rb") as f:
        lines = f.read().decode("utf-8", "replace").split("\n")
    mark = comment_of(rel, lines[0].encode())
    if mark is None:
        return None
    at = 1 if lines[0].startswith("#!") else 0
    want = "%s %s" % (mark, LINE)
    got = lines[at] if at < len(lines) else ""
    return None if got == want else "line %d is %r, not %r" % (at + 1, got, want)


# A scratch tree for the script: (path, content before, content after, executable).
# None after: the file is no source and stays as it was.
FIXTURE = [
    ("CMakeLists.txt", "project(X)\n", "# %s\nproject(X)\n" % LINE, False),
    ("src/a.cpp", "#include \"a.h\"\n", "// %s\n#include \"a.h\"\n" % LINE, False),
    ("src/a.h", "#pragma once\nint a();\n", "// %s\n#pragma once\nint a();\n" % LINE, False),
    ("src/v.h.in", "#define V \"@V@\"\n", "// %s\n#define V \"@V@\"\n" % LINE, False),
    ("src/done.cpp", "// %s\nint x;\n" % LINE, None, False),
    ("src/CMakeLists.txt", "add_library(a a.cpp)\n", "# %s\nadd_library(a a.cpp)\n" % LINE,
     False),
    ("cmake/p.cmake", "set(A 1)\n", "# %s\nset(A 1)\n" % LINE, False),
    ("scripts/s.sh", "#!/usr/bin/env bash\nset -e\n",
     "#!/usr/bin/env bash\n# %s\nset -e\n" % LINE, True),
    ("scripts/done.sh", "#!/bin/sh\n# %s\ntrue\n" % LINE, None, True),
    ("tests/t.py", "#!/usr/bin/python3\n\"\"\"Doc.\"\"\"\n",
     "#!/usr/bin/python3\n# %s\n\"\"\"Doc.\"\"\"\n" % LINE, True),
    ("tests/m.py", "import os\n", "# %s\nimport os\n" % LINE, False),
    (".ci/run", "#!/usr/bin/env bash\nmake\n", "#!/usr/bin/env bash\n# %s\nmake\n" % LINE,
     True),
    ("bench/b.cpp", "int main() {}", "// %s\nint main() {}" % LINE, False),
    ("fuzz/regressions/case", "#!not a script, data\n", None, False),
    ("tests/e2e/lsan.supp", "leak:libfontconfig\n", None, False),
    ("resources/x.cpp", "int y;\n", None, False),  # outside the folders
]


def check_script(root):
    """Problems of scripts/add-spdx.sh on the scratch tree; empty when none."""
    problems = []
    if not os.path.isfile(os.path.join(root, "scripts", "add-spdx.sh")):
        return ["scripts/add-spdx.sh is missing"]
    work = tempfile.mkdtemp(prefix="byteloom-spdx-")
    try:
        os.makedirs(os.path.join(work, "scripts"))
        shutil.copy(os.path.join(root, "scripts", "add-spdx.sh"), os.path.join(work, "scripts"))
        for path, before, _, executable in FIXTURE:
            full = os.path.join(work, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(before)
            os.chmod(full, 0o755 if executable else 0o644)
        script = os.path.join(work, "scripts", "add-spdx.sh")
        for attempt in ("first run", "second run"):
            out = subprocess.run(["bash", script], cwd="/", stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, timeout=60, check=False)
            if out.returncode != 0:
                problems.append("%s: status %d: %s" % (attempt, out.returncode,
                                                       out.stdout.decode("utf-8", "replace")))
            for path, before, after, executable in FIXTURE:
                full = os.path.join(work, path)
                with open(full, encoding="utf-8") as f:
                    content = f.read()
                want = before if after is None else after
                if content != want:
                    problems.append("%s: %s is %r, expected %r" % (attempt, path, content, want))
                if bool(os.stat(full).st_mode & stat.S_IXUSR) != executable:
                    problems.append("%s: %s lost its mode" % (attempt, path))
            problems += ["%s: %s still lacks the line: %s" % (attempt, rel, why)
                         for rel in sources(work)
                         for why in [licence_problem(work, rel)] if why]
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return problems


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = os.path.abspath(argv[1])
    failed = 0
    lacking = [(rel, why) for rel in sources(root)
               for why in [licence_problem(root, rel)] if why]
    for rel, why in lacking:
        print("FAIL %s: %s" % (rel, why))
    if lacking:
        failed += 1
        print("scripts/add-spdx.sh adds the line to these %d file(s)" % len(lacking))
    else:
        print("ok   every source file names its licence")
    problems = check_script(root)
    for p in problems:
        print("FAIL add-spdx.sh: %s" % p)
    if problems:
        failed += 1
    else:
        print("ok   add-spdx.sh gives every kind of source file the line, once")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
