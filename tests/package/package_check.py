#!/usr/bin/python3
"""Checks of what the build installs and packages.

    package_check.py files BUILD_DIR APP_ID VERSION
        installs the build into a scratch folder and checks the desktop entry, the
        AppStream metainfo and the icons there: the validators pass, and the files
        agree with each other (names, the program they start, icon sizes).
    package_check.py deb BUILD_DIR APP_ID VERSION
        makes the Debian package with cpack and checks its control fields (the
        libraries the program links and the dump font among the dependencies, all of
        them installable here), its file list and that the packaged program runs.
"""

import configparser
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
        c.check(bool(field("Maintainer")), "Maintainer is set")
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
