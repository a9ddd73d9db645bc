#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Checks of what the build installs and packages.

    package_check.py files BUILD_DIR APP_ID VERSION
        installs the build into a scratch folder and checks the desktop entry, the
        AppStream metainfo and the icons there: the validators pass, and the files
        agree with each other (names, the program they start, icon sizes).
        The licence (the copyright file against LICENSE), the changelog (its version and
        date, also the metainfo's release) and the manual page (the keys against README's
        table, the --help text in it, no warnings from man) are checked there too.
    package_check.py deb BUILD_DIR APP_ID VERSION
        makes the Debian package with cpack and checks its control fields (the
        libraries the program links and the dump font among the dependencies, all of
        them installable here), its file list, that the packaged program runs and that
        lintian finds no error and no warning in it.
"""

import configparser
import email.utils
import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.dont_write_bytecode = True

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
SOURCE_DIR = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
MAINTAINER = "Byteloom developers <byteloom@users.noreply.github.com>"
HOMEPAGE = "https://github.com/byteloom/byteloom"
# The sections a manual page of a program has, in this order.
MANUAL_SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "ENVIRONMENT", "FILES",
                   "EXIT STATUS", "SEE ALSO"]


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, ok, what, detail=""):
        if ok:
            self.passed += 1
            print("ok   %s" % what)
        else:
            self.failed += 1
            print("FAIL %s%s" % (what, (": " + detail) if detail else ""))
        return ok


def run(cmd, **kw):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          stdin=subprocess.DEVNULL, timeout=240, check=False, **kw)


def tool(name):
    path = shutil.which(name)
    if path is None:
        raise SystemExit("package_check: %s is missing (scripts/setup-deps.sh installs it)" % name)
    return path


def expected_files(app_id):
    """Every file the package installs, relative to /usr."""
    files = {"bin/byteloom",
             "share/applications/%s.desktop" % app_id,
             "share/metainfo/%s.metainfo.xml" % app_id,
             "share/icons/hicolor/scalable/apps/%s.svg" % app_id}
    files |= {"share/icons/hicolor/%dx%d/apps/%s.png" % (s, s, app_id) for s in ICON_SIZES}
    files |= {"share/doc/byteloom/copyright", "share/doc/byteloom/changelog.gz",
              "share/man/man1/byteloom.1.gz"}
    return files


def no_display_env():
    env = dict(os.environ)
    for var in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
        env.pop(var, None)
    return env


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def cached(build, name):
    """A variable's value in the build's CMake cache."""
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            key, _, value = line.rstrip("\n").partition("=")
            if key.split(":")[0] == name:
                return value
    return None


def words(text):
    return " ".join(text.split())


def license_text():
    """LICENSE: its copyright holder and its permission text (from "Permission" on)."""
    with open(os.path.join(SOURCE_DIR, "LICENSE"), encoding="utf-8") as f:
        text = f.read()
    holder = re.search(r"^Copyright \(c\) (\d{4}) (.+)$", text, re.M)
    body = text[text.index("Permission is hereby granted"):]
    return (holder.group(1), holder.group(2)) if holder else None, body


def dep5_paragraphs(text):
    """The paragraphs of a machine-readable copyright file, as lists of (field, value);
    continuation lines belong to the field before, " ." standing for an empty line."""
    paragraphs = []
    for block in re.split(r"\n\s*\n", text.strip("\n")):
        fields = []
        for line in block.splitlines():
            if line.startswith((" ", "\t")) and fields:
                more = line.strip()
                fields[-1][1].append("" if more == "." else more)
            else:
                name, _, value = line.partition(":")
                fields.append((name, [value.strip()]))
        paragraphs.append({name: value for name, value in fields})
    return paragraphs


def check_copyright(c, path):
    with open(path, encoding="utf-8") as f:
        paragraphs = dep5_paragraphs(f.read())
    header = paragraphs[0]
    c.check(header.get("Format", [""])[0] ==
            "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/",
            "copyright: the machine-readable format", repr(header.get("Format")))
    c.check(header.get("Upstream-Name") == ["Byteloom"], "copyright: Upstream-Name")
    c.check(header.get("Source") == [HOMEPAGE], "copyright: Source", repr(header.get("Source")))
    files = [p for p in paragraphs[1:] if "Files" in p]
    licences = {p["License"][0]: p["License"][1:] for p in paragraphs[1:]
                if "Files" not in p and "License" in p}
    holder, body = license_text()
    c.check(holder == ("2026", "The Byteloom developers"), "LICENSE: the copyright holder",
            repr(holder))
    every = [p for p in files if p["Files"] == ["*"]]
    c.check(len(every) == 1 and every[0].get("License") == ["MIT"]
            and every[0].get("Copyright") == [" ".join(holder or ())],
            "copyright: Files: * are MIT, the holder as in LICENSE", repr(every))
    c.check("MIT" in licences and words("\n".join(licences["MIT"])) == words(body),
            "copyright: the MIT text is LICENSE's", repr(licences.get("MIT")))


def changelog_top(path):
    """The version and date (YYYY-MM-DD) of the changelog's newest entry."""
    with gzip.open(path, "rt", encoding="utf-8") as f:
        text = f.read()
    head = re.match(r"byteloom \(([^)]+)\) \S+; urgency=\S+\n", text)
    trailer = re.search(r"^ -- (.+ <[^>]+>)  (.+)$", text, re.M)
    date = None
    if trailer:
        date = email.utils.parsedate_to_datetime(trailer.group(2)).strftime("%Y-%m-%d")
    return (head.group(1) if head else None), date, (trailer.group(1) if trailer else None)


def readme_keys():
    """The rows of README's Keys table: (key, what it does), markdown taken off."""
    with open(os.path.join(SOURCE_DIR, "README.md"), encoding="utf-8") as f:
        text = f.read()
    section = text.split("\n## Keys\n", 1)[1].split("\n## ", 1)[0]
    rows = []
    for line in section.splitlines():
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if not line.startswith("|") or len(cells) != 2 or set(cells[0]) <= set("-:"):
            continue
        rows.append(tuple(words(cell.replace("**", "").replace("`", "")) for cell in cells))
    return rows[1:]  # the header row


def roff_text(line):
    """A line of the page's source as the reader sees it."""
    line = re.sub(r"\\f[BIRP]|\\f\(..|\\&", "", line)
    return line.replace("\\-", "-").replace("\\(dq", '"').replace("\\e", "\\")


def roff_escape(text):
    """Text as a line of the page's source (roff_text's inverse)."""
    text = text.replace("\\", "\\e")
    return "\\&" + text if text[:1] in (".", "'") else text


def manual_keys(source):
    """The .TP entries of the page's KEYS section: (key, what it does)."""
    section = source.split("\n.SH KEYS\n", 1)[1].split("\n.SH ", 1)[0]
    entries = []
    for item in section.split("\n.TP\n")[1:]:
        lines = item.split("\n.PP\n", 1)[0].splitlines()
        key = re.sub(r"^\.B\s+", "", lines[0])
        entries.append((words(roff_text(key)), words(roff_text(" ".join(lines[1:])))))
    return entries


def render_manual(path):
    """The page as plain text, not hyphenated, on lines long enough not to wrap much."""
    groff = tool("groff")
    with gzip.open(path, "rb") as f:
        source = f.read()
    out = subprocess.run([groff, "-man", "-Tutf8", "-rHY=0", "-rLL=200n", "-P-cbou", "-ww"],
                         input=source, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         timeout=60, check=False)
    return out.returncode, out.stdout.decode("utf-8"), out.stderr.decode("utf-8")


def check_manual(c, path, build, version, release_date):
    with gzip.open(path, "rt", encoding="utf-8") as f:
        source = f.read()
    title = re.match(r'\.TH BYTELOOM 1 (\S+) "Byteloom ([^"]+)"', source)
    c.check(title is not None and title.group(2) == version,
            "manual page: the version is the project's", source.splitlines()[0])
    c.check(title is not None and title.group(1) == release_date,
            "manual page: dated as the changelog's entry", source.splitlines()[0])
    sections = re.findall(r"^\.SH (.+)$", source, re.M)
    c.check(sections == MANUAL_SECTIONS, "manual page: its sections", repr(sections))
    status, text, errors = render_manual(path)
    c.check(status == 0 and not errors.strip(), "manual page: groff renders it without warnings",
            errors)
    # man's own check, as lintian runs it.
    out = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", path],
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60,
                         env=dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80"), check=False)
    c.check(out.returncode == 0 and not out.stderr.strip(), "manual page: man --warnings",
            out.stderr.decode("utf-8", "replace"))
    # --help says nothing the page does not: each of its paragraphs is in the page (the
    # usage line as the synopsis).
    program = os.path.join(build, "src", "byteloom")
    env = dict(os.environ)
    for var in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
        env.pop(var, None)
    work = tempfile.mkdtemp(prefix="byteloom-help-")
    try:
        help_text = run([program, "--help"], env=env, cwd=work).stdout.decode("utf-8")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    page = words(text)
    paragraphs = [words(p) for p in help_text.split("\n\n") if p.strip()]
    c.check(bool(paragraphs) and paragraphs[0].startswith("Usage: byteloom [FILE]"),
            "--help starts with the usage", repr(help_text))
    synopsis = words(text.split("SYNOPSIS", 1)[-1].split("DESCRIPTION", 1)[0])
    c.check(synopsis.startswith("byteloom [FILE]"), "manual page: the synopsis is --help's usage",
            synopsis)
    if paragraphs:
        paragraphs[0] = paragraphs[0][len("Usage: byteloom [FILE] "):]
    missing = [p for p in paragraphs if p not in page]
    c.check(not missing, "manual page: every paragraph of --help is in it", repr(missing))
    # The keys as README lists them, in the same order and words.
    want, got = readme_keys(), manual_keys(source)
    c.check(bool(want) and got == want, "manual page: KEYS is README's Keys table",
            "\n".join("README %r\npage   %r" % pair for pair in
                      zip(want + [None] * (len(got) - len(want)),
                          got + [None] * (len(want) - len(got))) if pair[0] != pair[1])
            + "\nREADME's table as the page's .TP entries (packaging/byteloom.1.in):\n"
            + "".join(".TP\n.B %s\n%s\n" % (roff_escape(k), roff_escape(d)) for k, d in want))


def check_metainfo_release(c, tree, version, release_date):
    c.check(tree.findtext("metadata_license") == "CC0-1.0", "metainfo: metadata licence CC0-1.0")
    c.check(tree.findtext("project_license") == "MIT", "metainfo: project licence MIT",
            repr(tree.findtext("project_license")))
    releases = tree.findall("releases/release")
    newest = releases[0] if releases else None
    c.check(newest is not None and newest.get("version") == version
            and newest.get("date") == release_date,
            "metainfo: the newest release is this version, dated as the changelog's entry",
            repr(None if newest is None else newest.attrib))
    c.check(tree.findtext("url[@type='homepage']") == HOMEPAGE, "metainfo: homepage",
            repr(tree.findtext("url[@type='homepage']")))
    c.check(bool((tree.findtext("developer_name") or "").strip()), "metainfo: developer name")
    kept = os.path.join(SOURCE_DIR, "resources", "screenshot.png")
    image = tree.find("screenshots/screenshot[@type='default']/image")
    size = png_size(kept) if os.path.exists(kept) else None
    c.check(image is not None and size is not None
            and (int(image.get("width", 0)), int(image.get("height", 0))) == size,
            "metainfo: the screenshot's size is the kept picture's", "%r, picture %r" %
            (None if image is None else image.attrib, size))
    c.check(image is not None and image.text ==
            "https://raw.githubusercontent.com/byteloom/byteloom/v%s/resources/screenshot.png"
            % version, "metainfo: the screenshot is the kept picture at this version's tag",
            repr(None if image is None else image.text))


def check_files(c, build, app_id, version):
    desktop_validate = tool("desktop-file-validate")
    appstreamcli = tool("appstreamcli")
    root = tempfile.mkdtemp(prefix="byteloom-install-")
    try:
        usr = os.path.join(root, "usr")
        out = run(["cmake", "--install", build, "--prefix", usr])
        if not c.check(out.returncode == 0, "cmake --install", out.stdout.decode()):
            return
        found = set()
        for folder, _, names in os.walk(usr):
            for n in names:
                found.add(os.path.relpath(os.path.join(folder, n), usr))
        want = expected_files(app_id)
        c.check(found == want, "installed files",
                "missing %s, unexpected %s" % (sorted(want - found), sorted(found - want)))

        desktop = os.path.join(usr, "share/applications/%s.desktop" % app_id)
        metainfo = os.path.join(usr, "share/metainfo/%s.metainfo.xml" % app_id)
        # Hints count too: a clean entry says nothing.
        out = run([desktop_validate, desktop])
        c.check(out.returncode == 0 and not out.stdout.strip(), "desktop-file-validate",
                out.stdout.decode())
        # --strict fails on errors, warnings and infos; only pedantic hints may remain.
        out = run([appstreamcli, "validate", "--no-net", "--strict", metainfo])
        c.check(out.returncode == 0, "appstreamcli validate --no-net --strict",
                out.stdout.decode())
        # The pedantic notes left are the ones meant: the id keeps the capital of the desktop
        # entry's and the icons' names it shares (AppStream allows it).
        out = run([appstreamcli, "validate", "--no-net", "--pedantic", metainfo])
        notes = sorted(set(re.findall(r"^[A-Z]: \S+: (\S+)", out.stdout.decode(), re.M)))
        c.check(out.returncode == 0 and notes == ["cid-contains-uppercase-letter"],
                "appstreamcli validate --pedantic: only the capital in the id",
                out.stdout.decode())
        # The tree as a software centre reads it: the metainfo finds its desktop entry.
        out = run([appstreamcli, "validate-tree", "--no-net", "--strict", root])
        c.check(out.returncode == 0, "appstreamcli validate-tree --no-net --strict",
                out.stdout.decode())

        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(desktop, encoding="utf-8")
        group = entry["Desktop Entry"] if entry.has_section("Desktop Entry") else {}
        exec_words = group.get("Exec", "").split()
        c.check(exec_words[:1] == ["byteloom"] and "bin/byteloom" in found,
                "Exec starts the installed program", repr(group.get("Exec")))
        # One file per start: the program takes its whole command line as one name.
        c.check(exec_words[1:] == ["%f"], "Exec passes one file (%f)", repr(group.get("Exec")))
        c.check("application/octet-stream" in group.get("MimeType", "").split(";"),
                "MimeType offers it for any file", repr(group.get("MimeType")))
        c.check(group.get("Icon") == app_id, "Icon is the application id", repr(group.get("Icon")))

        tree = ET.parse(metainfo).getroot()
        c.check(tree.findtext("id") == app_id, "metainfo id", repr(tree.findtext("id")))
        launchable = tree.find("launchable")
        c.check(launchable is not None and launchable.get("type") == "desktop-id"
                and launchable.text == app_id + ".desktop",
                "metainfo launches the desktop entry",
                repr(None if launchable is None else launchable.text))
        c.check(tree.findtext("provides/binary") == "byteloom", "metainfo provides the binary")

        doc = os.path.join(usr, "share/doc/byteloom")
        if c.check(os.path.exists(os.path.join(doc, "copyright")), "the copyright file"):
            check_copyright(c, os.path.join(doc, "copyright"))
        log_version = log_date = log_maintainer = None
        if c.check(os.path.exists(os.path.join(doc, "changelog.gz")), "the changelog"):
            log_version, log_date, log_maintainer = changelog_top(
                os.path.join(doc, "changelog.gz"))
        c.check(log_version == version, "changelog: the newest entry is this version",
                repr(log_version))
        c.check(log_maintainer == MAINTAINER, "changelog: signed by the maintainer",
                repr(log_maintainer))
        check_metainfo_release(c, tree, version, log_date)
        manual = os.path.join(usr, "share/man/man1/byteloom.1.gz")
        if c.check(os.path.exists(manual), "the manual page"):
            check_manual(c, manual, build, version, log_date)

        for s in ICON_SIZES:
            path = os.path.join(usr, "share/icons/hicolor/%dx%d/apps/%s.png" % (s, s, app_id))
            size = png_size(path) if os.path.exists(path) else None
            c.check(size == (s, s), "icon %dx%d" % (s, s), "is %r" % (size,))
        svg = os.path.join(usr, "share/icons/hicolor/scalable/apps/%s.svg" % app_id)
        try:
            svg_root = ET.parse(svg).getroot()
            box = svg_root.get("viewBox", "").split()
            ok = svg_root.tag == "{http://www.w3.org/2000/svg}svg" and len(box) == 4 \
                and box[2] == box[3]
            c.check(ok, "scalable icon is a square SVG", repr(svg_root.get("viewBox")))
        except (OSError, ET.ParseError) as e:
            c.check(False, "scalable icon is a square SVG", str(e))
    finally:
        shutil.rmtree(root, ignore_errors=True)


def parse_depends(text):
    """Package names of a Depends field (alternatives included)."""
    names = set()
    for item in text.replace("|", ",").split(","):
        item = item.strip()
        if item:
            names.add(re.split(r"[\s(:]", item, maxsplit=1)[0])
    return names


def owning_package(path):
    """The installed Debian package that ships a file. dpkg knows a file under the
    name it was packaged as, with or without /usr in front (merged /usr)."""
    names = [path]
    if path.startswith("/usr/"):
        names.append(path[len("/usr"):])
    else:
        names.append("/usr" + path)
    for name in names:
        out = run(["dpkg", "-S", name])
        if out.returncode == 0:
            line = out.stdout.decode().splitlines()[0]
            return line.partition(": ")[0].split(",")[0].split(":")[0].strip()
    return None


def check_deb(c, build, app_id, version):
    dpkg_deb = tool("dpkg-deb")
    tool("dpkg-shlibdeps")
    tool("file")  # CPack's shlibdeps step finds the executables with it
    work = tempfile.mkdtemp(prefix="byteloom-deb-")
    try:
        out = run(["cpack", "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"),
                   "-B", work])
        debs = [n for n in os.listdir(work) if n.endswith(".deb")]
        if not c.check(out.returncode == 0 and len(debs) == 1, "cpack -G DEB makes one package",
                       out.stdout.decode()):
            return
        arch = run(["dpkg", "--print-architecture"]).stdout.decode().strip()
        c.check(debs[0] == "byteloom_%s_%s.deb" % (version, arch), "package file name", debs[0])
        deb = os.path.join(work, debs[0])

        def field(name):
            return run([dpkg_deb, "-f", deb, name]).stdout.decode().strip()

        info = run([dpkg_deb, "-I", deb]).stdout.decode()
        print(info)
        c.check(field("Package") == "byteloom", "Package", field("Package"))
        c.check(field("Version") == version, "Version is the project's", field("Version"))
        c.check(field("Architecture") == arch, "Architecture", field("Architecture"))
        # The project's own unless the build was told another (BYTELOOM_PACKAGE_MAINTAINER).
        maintainer = cached(build, "BYTELOOM_PACKAGE_MAINTAINER")
        c.check(field("Maintainer") == maintainer, "Maintainer is the build's",
                "%r, configured %r" % (field("Maintainer"), maintainer))
        address = re.fullmatch(r"[^<>]+ <[^@<>\s]+@([^<>\s]+)>", field("Maintainer"))
        c.check(address is not None and not re.search(
            r"(^|\.)(invalid|example|test|localhost|local)$|^example\.(com|org|net)$",
            address.group(1)), "Maintainer: a name and a real address", field("Maintainer"))
        c.check(field("Homepage") == HOMEPAGE, "Homepage", field("Homepage"))
        c.check(field("Description").startswith("hex editor"), "Description",
                field("Description"))
        depends = parse_depends(field("Depends"))
        for pkg in ("libqt6core6", "libqt6gui6", "libqt6widgets6", "fonts-dejavu-core"):
            c.check(pkg in depends, "Depends lists %s" % pkg, field("Depends"))

        listing = run([dpkg_deb, "-c", deb]).stdout.decode().splitlines()
        files, modes = set(), {}
        for line in listing:
            cols = line.split(None, 5)
            if len(cols) < 6 or cols[0].startswith("d"):
                continue
            path = cols[5]
            c.check(cols[1] == "root/root", "%s belongs to root" % path, cols[1])
            if path.startswith("./usr/"):
                files.add(path[len("./usr/"):])
                modes[path[len("./usr/"):]] = cols[0]
            else:
                files.add(path)
        want = expected_files(app_id)
        c.check(files == want, "dpkg-deb -c: the package's files",
                "missing %s, unexpected %s" % (sorted(want - files), sorted(files - want)))
        for path, mode in sorted(modes.items()):
            c.check(mode == ("-rwxr-xr-x" if path.startswith("bin/") else "-rw-r--r--"),
                    "mode of %s" % path, mode)

        root = os.path.join(work, "root")
        out = run([dpkg_deb, "-x", deb, root])
        binary = os.path.join(root, "usr/bin/byteloom")
        c.check(out.returncode == 0 and os.path.exists(binary), "dpkg-deb -x")
        if os.path.exists(binary):
            out = run([binary, "--version"], env=no_display_env(), cwd=work)
            c.check(out.returncode == 0 and out.stdout.decode() == "byteloom %s\n" % version,
                    "the packaged program runs", out.stdout.decode())
            # Every library the program links, as the loader finds it here, comes from a
            # package that the package depends on.
            out = run(["ldd", binary])
            libs = re.findall(r"^\s*(\S+) => (/\S+)", out.stdout.decode(), re.M)
            needed = set(re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]",
                                    run(["readelf", "-d", binary]).stdout.decode()))
            c.check(bool(needed) and needed <= {name for name, _ in libs},
                    "ldd finds every library the program links", out.stdout.decode())
            for name, path in libs:
                if name not in needed:
                    continue  # a library's own dependency: its package's business
                owner = owning_package(path)
                c.check(owner is not None and owner in depends,
                        "%s (from %s) is a dependency" % (name, owner), field("Depends"))
        # Debian's checks of a package: no error and no warning. The informational and
        # pedantic tags are printed for the record.
        lintian = tool("lintian")
        out = run([lintian, "--info", "--pedantic", "--display-experimental", deb])
        text = out.stdout.decode("utf-8", "replace")
        print(text)
        bad = [line for line in text.splitlines() if re.match(r"[EW]: ", line)]
        c.check(out.returncode == 0 and not bad,
                "lintian: no error and no warning", "\n".join(bad) or text)
        # Installable on this system with what it depends on (nothing is installed).
        apt = shutil.which("apt-get")
        if apt is not None:
            out = run([apt, "install", "--simulate", "--no-install-recommends", "-q", "-y", deb])
            text = out.stdout.decode()
            c.check(out.returncode == 0 and "Inst byteloom" in text,
                    "apt-get --simulate install of the package", text)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main(argv):
    if len(argv) != 5 or argv[1] not in ("files", "deb"):
        print(__doc__, file=sys.stderr)
        return 2
    what, build, app_id, version = argv[1:]
    c = Checks()
    (check_files if what == "files" else check_deb)(c, os.path.abspath(build), app_id, version)
    print("%d passed, %d failed" % (c.passed, c.failed))
    return 1 if c.failed or not c.passed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
