#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Byteloom (preset "default") and starts it, on FILE when one is given.
#
# With no display ($DISPLAY and $WAYLAND_DISPLAY both empty) the editor runs in
# a private Xvfb instead: on FILE, or on a sample file made for the purpose; a
# screenshot of its window is saved, the window is closed, and the path of the
# picture is printed.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup-deps.sh"
(cd "$root" && cmake --preset default >/dev/null && cmake --build --preset default --target byteloom)
bin=$root/build/default/src/byteloom

if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
    exec "$bin" "$@"
fi

python=/usr/bin/python3 # Debian's python3-xlib belongs to the system Python
work=$(mktemp -d "${TMPDIR:-/tmp}/byteloom-run.XXXXXX")
xvfb_pid=
app_pid=
# shellcheck disable=SC2317 # called by the EXIT trap
cleanup() {
    if [[ -n $app_pid ]]; then kill "$app_pid" 2>/dev/null || true; fi
    if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

if (($# > 0)); then
    file=$*
else
    # 4 KiB to look at: text, then every byte value, then a pattern.
    file=$work/sample.bin
    "$python" - "$file" <<'PY'
import sys
text = b"Byteloom sample file: every byte value follows.\r\n"
data = text + bytes(range(256)) * 4 + bytes((i * 37 + 11) & 0xFF for i in range(4096))
open(sys.argv[1], "wb").write(data[:4096])
PY
fi

# Xvfb picks a free display number and writes it once it accepts clients.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 -dpi 96 \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    grep -q . "$work/display" 2>/dev/null && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
    sleep 0.1
done
display_number=$(tr -dc 0-9 <"$work/display")
[[ -n $display_number ]] || { echo "run: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$display_number
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work
unset WAYLAND_DISPLAY

"$bin" "$file" >"$work/byteloom.log" 2>&1 &
app_pid=$!

# The caption names the file once it is loaded; the start-up screen, shown
# when there is no such file, has the caption "Byteloom".
caption='^Editing '
[[ -f $file ]] || caption='^Byteloom$'
window=
for _ in $(seq 150); do
    window=$(xdotool search --onlyvisible --name "$caption" 2>/dev/null | head -n1 || true)
    [[ -n $window ]] && break
    kill -0 "$app_pid" 2>/dev/null || { cat "$work/byteloom.log" >&2; exit 1; }
    sleep 0.2
done
[[ -n $window ]] || { echo "run: no window named $caption appeared" >&2; exit 1; }
[[ -f $file ]] || echo "run: $file is no file; showing the start-up screen" >&2
sleep 0.5 # let the first paint reach the screen

picture=$root/build/default/byteloom-screenshot.png
import -silent -window "$window" "$picture"

# Close it as a window manager would: WM_DELETE_WINDOW.
"$python" - "$window" <<'PY'
import sys
from Xlib import X, display, protocol
d = display.Display()
win = d.create_resource_object("window", int(sys.argv[1]))
event = protocol.event.ClientMessage(
    window=win, client_type=d.intern_atom("WM_PROTOCOLS"),
    data=(32, [d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
win.send_event(event, event_mask=X.NoEventMask)
d.sync()
PY
for _ in $(seq 50); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
status=0
if kill -0 "$app_pid" 2>/dev/null; then
    echo "run: the editor did not close; stopping it" >&2
    status=1
else
    wait "$app_pid" || { status=$?; echo "run: the editor exited with status $status" >&2; }
    app_pid=
fi

if (($# > 0)); then
    echo "Screenshot of the editor on $file: $picture"
else
    echo "Screenshot of the editor on a sample file: $picture"
fi
exit "$status"
