#!/usr/bin/env bash
# Runs a command as a client of an X server of its own (Xvfb, on the first free display number), with
# Openbox managing its windows when asked; both are stopped when the command ends. Exits with the
# command's status.
#   scripts/with-xvfb.sh [--openbox] COMMAND [ARGUMENT...]
set -euo pipefail
with_wm=0
if [ "${1:-}" = "--openbox" ]; then
    with_wm=1
    shift
fi
work="$(mktemp -d)"
xvfb_pid=""
wm_pid=""
stop() {
    for pid in "$wm_pid" "$xvfb_pid"; do
        if [ -n "$pid" ]; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    rm -rf "$work"
}
trap stop EXIT

# Xvfb picks a free display and writes its number to the pipe once it takes connections.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$work/displayfd" 2>"$work/xvfb.log" &
xvfb_pid=$!
display=""
if ! read -r -t 30 display <"$work/displayfd" || [ -z "$display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2 || true
    exit 1
fi
export DISPLAY=":$display"

if [ "$with_wm" -eq 1 ]; then
    # Openbox runs its start-up command once it manages the screen; the system's configuration, not
    # the user's, so that every run sees the same title bar.
    HOME="$work" XDG_CONFIG_HOME="$work/config" openbox --config-file /etc/xdg/openbox/rc.xml \
        --startup "touch $work/wm-ready" >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 1 3000); do
        [ -e "$work/wm-ready" ] && break
        if ! kill -0 "$wm_pid" 2>/dev/null; then
            echo "openbox ended before it managed the screen:" >&2
            cat "$work/openbox.log" >&2 || true
            exit 1
        fi
        sleep 0.01
    done
    if [ ! -e "$work/wm-ready" ]; then
        echo "openbox did not manage the screen:" >&2
        cat "$work/openbox.log" >&2 || true
        exit 1
    fi
fi

status=0
env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$@" || status=$?
exit "$status"
