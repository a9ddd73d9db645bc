#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian 12 packages that Byteloom needs to build, test and run.
# Does nothing when they are all present. As root it installs what is missing;
# as any other user it prints the command to run and fails.
set -euo pipefail

packages=(
    build-essential    # C++20 compiler and linker
    cmake              # build system (3.25 or later, for the presets)
    ninja-build        # the generator of every preset
    clang-format       # scripts/check.sh: the source layout (.clang-format)
    clang-tidy         # scripts/check.sh: the static checks (.clang-tidy), run-clang-tidy
    clang              # the fuzz preset (libFuzzer), replayed by scripts/test-sanitized.sh
    libclang-rt-14-dev # libFuzzer and the sanitizer runtimes for clang
    qt6-base-dev       # Qt Core, Gui, Widgets and Test: headers and CMake packages
    qt6-base-dev-tools # moc and rcc (AUTOMOC, the compiled-in resources)
    libqt6test6        # Qt Test library, linked by the unit tests
    libgl1-mesa-dev    # OpenGL headers, required by Qt6Gui's CMake package
    fonts-dejavu-core  # DejaVu Sans Mono, the dump font
    libbenchmark-dev   # Google Benchmark, for the bench preset
    xvfb               # X server of the end-to-end test and of run.sh without a display
    xdotool            # real mouse and keyboard input; window lookup in run.sh
    python3            # runs the end-to-end test
    python3-xlib       # exact window names and WM_DELETE_WINDOW, from Python
    imagemagick        # `import`: a screenshot of one window
    openbox            # the window manager the end-to-end tests also run under
    sway               # Wayland compositor (headless) of the Wayland end-to-end run
    qt6-wayland        # Qt's Wayland platform plugin, for that run
    wtype              # real keys on Wayland (a virtual keyboard)
    grim               # screenshots on Wayland (wlr-screencopy)
    dpkg-dev           # dpkg-shlibdeps: the Debian package's library dependencies (cpack)
    file               # finds the executables for cpack's dependency step
    desktop-file-utils # desktop-file-validate, run on the installed desktop entry
    appstream          # appstreamcli, validates the installed metainfo
    lintian            # Debian's checks of the package (tests/package)
    groff-base         # renders the manual page to compare it with --help (tests/package)
    man-db             # man --warnings on the manual page, as lintian runs it
    at-spi2-core       # the AT-SPI bus and registry that the screen reader test reads through
    python3-pyatspi    # the screen reader test's client of AT-SPI (Atspi from Python)
    dbus-daemon        # dbus-run-session: the private D-Bus sessions of the screen reader and input method tests
    ibus               # an input method (xkb engines) for the input method end-to-end test
    fcitx5             # the other input method (keyboard layouts) for that test
    fcitx5-frontend-qt6 # Qt 6's connection to fcitx5
    x11-xkb-utils      # setxkbmap: the X keyboard layout that test types with
    btrfs-progs        # mkfs.btrfs: the save in place on a full btrfs (test_save_btrfs, the attack table)
    e2fsprogs          # chattr/lsattr, for looking at inode flags by hand (the test uses ioctl)
)

if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "setup-deps: dpkg-query not found; install the equivalents of: ${packages[*]}" >&2
    exit 1
fi

# One query for all; a package dpkg has never heard of is simply not listed.
declare -A installed=()
while read -r name status; do
    [[ $status == ii* ]] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
    [[ -n ${installed[$p]:-} ]] || missing+=("$p")
done
((${#missing[@]} == 0)) && exit 0

if ((EUID != 0)); then
    echo "setup-deps: missing Debian packages: ${missing[*]}" >&2
    echo "Install them with:" >&2
    echo "sudo apt-get install -y --no-install-recommends ${missing[*]}"
    exit 1
fi

echo "setup-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"
