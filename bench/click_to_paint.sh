#!/bin/sh
# Click-to-painted from outside, against curl in the same run: a loopback server sends each body; for each, curl
# receives it (`curl -s -o /dev/null`, the median of three), then a fresh program is started under a private Xvfb
# with the URL in its box, the send button is clicked through XTest and the X server's repaints of the window are
# watched (XDamage) until they stop. Prints, per body: curl's time, the time to the last repaint of the response
# text and to the last repaint of the window, their ratio to curl, and the program's peak resident memory (VmHWM)
# against the body, in all and above what it held before the click.
#
#   bench/click_to_paint.sh PROGRAM [ROUNDS] [SIZES]
#
# PROGRAM is a built pollinator; SIZES a list of 100M, 1G (default "100M"). The watch ends after QUIET_MS (default
# 1500) without a repaint: a program that freezes longer while it shows the body needs more. Needs Xvfb, xdotool, curl, python3 and
# the X libraries' headers for the probe (libxdamage-dev, libxtst-dev). Bodies are made once under
# ${TMPDIR:-/tmp}/pollinator-click-bodies. The window's default place and size put the send button at (814, 157)
# and the response text at (2, 230, 590x440), window coordinates.
set -eu
program=$(readlink -f "$1")
rounds=${2:-3}
sizes=${3:-100M}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
bodies=${TMPDIR:-/tmp}/pollinator-click-bodies
display=:$((40000 + $$ % 1000))
port=$((20000 + $$ % 10000))
mkdir -p "$bodies"

cleanup() {
    [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
    [ -n "${server:-}" ] && kill "$server" 2>/dev/null || true
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

g++ -O2 -std=c++17 -o "$work/probe" "$here/click_paint_probe.cpp" -lX11 -lXdamage -lXtst

python3 - "$bodies" $sizes <<'PY'
import os, sys
folder = sys.argv[1]
sizes = {"100M": 100 * 1000 * 1000, "1G": 1 << 30}
line = '<div class="item"><a href="/item/12345">%s</a></div>\r\n'
def make(name, size, text, encoding, breaks=True):
    path = os.path.join(folder, name)
    if os.path.exists(path) and os.path.getsize(path) == size:
        return
    unit = (line % text).encode(encoding)
    if not breaks:
        unit = unit.replace(b"\r\n", b"")
    block = unit * (max(1, (1 << 20) // len(unit)))
    with open(path, "wb") as out:
        left = size
        while left > 0:
            piece = block[:left] if left < len(block) else block
            out.write(piece)
            left -= len(piece)
    # End on a whole character: pad the cut line's tail with ASCII.
    with open(path, "r+b") as out:
        out.seek(max(0, size - 8))
        tail = out.read()
        keep = len(tail)
        while keep > 0 and tail[keep - 1] >= 0x80:
            keep -= 1
        out.seek(max(0, size - 8) + keep)
        out.write(b"." * (len(tail) - keep))
make("one_line_10MB", 10 * 1000 * 1000, "ordinary words", "ascii", breaks=False)
for label in sys.argv[2:]:
    size = sizes[label]
    make("ascii_" + label, size, "ordinary words", "ascii")
    make("utf8_" + label, size, "中文网页内容测试", "utf-8")
    make("gb18030_" + label, size, "中文网页内容测试", "gb18030")
PY

Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
python3 "$here/click_to_paint_server.py" "$bodies" "$port" &
server=$!
sleep 1
export DISPLAY="$display" QTWEBENGINE_DISABLE_SANDBOX=1

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
vm() { awk -v key="$2:" '$1 == key { print $2 * 1024 }' "/proc/$1/status"; }

names="one_line_10MB"
for label in $sizes; do names="$names ascii_$label utf8_$label gb18030_$label"; done
printf '%-18s %8s %9s %9s %7s %7s %9s %8s %8s\n' body curl_s text_s window_s text/c win/c peak_MB peak/body added/bd
for name in $names; do
    url="http://127.0.0.1:$port/$name"
    size=$(stat -c %s "$bodies/$name")
    for round in $(seq "$rounds"); do
        curlTime=$(for i in 1 2 3; do curl -s -o /dev/null -w '%{time_total}\n' "$url"; done | median)
        mkdir -p "$work/app"
        cp "$program" "$work/app/pollinator"
        rm -f "$work/app/"*.ini "$work/app/"*.dat "$work/app/"*.db
        "$work/app/pollinator" "$url" >/dev/null 2>&1 &
        app=$!
        window=$(xdotool search --sync --onlyvisible --pid "$app" | head -n 1)
        sleep 2
        before=$(vm "$app" VmRSS)
        out=$("$work/probe" "$window" 814 157 "${QUIET_MS:-1500}" 180000 2 230 590 440)
        peak=$(vm "$app" VmHWM)
        kill "$app"
        wait "$app" 2>/dev/null || true
        app=
        last=$(echo "$out" | awk '$1 == "last" { print $2 / 1000 }')
        text=$(echo "$out" | awk '$1 == "box" { print $2 / 1000 }')
        awk -v n="$name" -v c="$curlTime" -v t="$text" -v w="$last" -v p="$peak" -v b="$before" -v s="$size" 'BEGIN {
            printf "%-18s %8.3f %9.3f %9.3f %7.2f %7.2f %9.1f %8.2f %8.2f\n", n, c, t, w, t / c, w / c, p / 1e6,
                p / s, (p - b) / s }'
    done
done
