#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Holds the libraries below the widgets to Qt's core module.

  qt_core_only.py COMPILE_COMMANDS --sources DIR... --programs PROGRAM...

Every source directly in one of the DIRs is preprocessed with its own command line from
COMPILE_COMMANDS (the compiler's -M): each header it reads that belongs to a Qt module
other than QtCore is named. Each PROGRAM (linked from those libraries alone) has its
needed shared libraries read (readelf -d): each Qt library other than libQt6Core is
named. Exit 0 when nothing is named, 1 otherwise; 2 when a DIR has no source in the
compile commands or a program cannot be read.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

# A header of module M sits in a folder named M under Qt's include root.
QT_MODULE_DIR = re.compile(r"/(Qt[A-Za-z0-9]+)/")
QT_LIBRARY = re.compile(r"\[(libQt\d+([A-Za-z0-9]+)\.so[^\]]*)\]")


def depend_command(entry):
    """The entry's command with its output and dependency options swapped for -M."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out = []
    skip = False
    for arg in args:
        if skip:
            skip = False
            continue
        if arg in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if arg in ("-c", "-MD", "-MMD"):
            continue
        out.append(arg)
    return out[:1] + ["-M"] + out[1:]


def headers_of(entry):
    run = subprocess.run(depend_command(entry), cwd=entry["directory"], capture_output=True,
                         text=True, check=False)
    if run.returncode != 0:
        return None, run.stderr
    text = run.stdout.replace("\\\n", " ")
    rule = text.split(":", 1)[1] if ":" in text else ""
    return rule.split(), ""


def foreign_headers(headers):
    found = []
    for path in headers:
        module = QT_MODULE_DIR.search(path)
        if module and module.group(1) != "QtCore":
            found.append(path)
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("compile_commands")
    parser.add_argument("--sources", nargs="+", required=True)
    parser.add_argument("--programs", nargs="*", default=[])
    opts = parser.parse_args()

    with open(opts.compile_commands, encoding="utf-8") as f:
        entries = json.load(f)
    dirs = [os.path.realpath(d) for d in opts.sources]
    chosen = {d: [] for d in dirs}
    for entry in entries:
        path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        if os.path.dirname(path) in chosen:
            chosen[os.path.dirname(path)].append(entry)
    empty = [d for d, found in chosen.items() if not found]
    if empty:
        print("qt_core_only: no source of these folders is in the compile commands: "
              + ", ".join(empty))
        return 2

    status = 0
    todo = [e for found in chosen.values() for e in found]
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for entry, (headers, error) in zip(todo, pool.map(headers_of, todo)):
            if headers is None:
                print(f"qt_core_only: {entry['file']} does not preprocess:\n{error}")
                status = max(status, 2)
                continue
            for header in foreign_headers(headers):
                print(f"{entry['file']}: includes {header}")
                status = max(status, 1)
    print(f"qt_core_only: {len(todo)} sources read")

    for program in opts.programs:
        run = subprocess.run(["readelf", "-d", program], capture_output=True, text=True,
                             check=False)
        if run.returncode != 0:
            print(f"qt_core_only: cannot read {program}:\n{run.stderr}")
            status = max(status, 2)
            continue
        needed = [m for line in run.stdout.splitlines() if "(NEEDED)" in line
                  for m in QT_LIBRARY.finditer(line)]
        qt = [m.group(1) for m in needed]
        print(f"{os.path.basename(program)} needs {', '.join(qt) or 'no Qt library'}")
        for m in needed:
            if m.group(2) != "Core":
                print(f"{program}: needs {m.group(1)}")
                status = max(status, 1)
    return status


if __name__ == "__main__":
    sys.exit(main())
