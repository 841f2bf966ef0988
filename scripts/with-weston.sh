#!/usr/bin/env bash
# Runs a command as a client of a Wayland compositor of its own: Weston with its headless backend,
# on a private runtime folder, stopped when the command ends. Exits with the command's status.
#   scripts/with-weston.sh COMMAND [ARGUMENT...]
set -euo pipefail
runtime="$(mktemp -d)"
chmod 0700 "$runtime"
socket="wayland-pollinator"
log="$runtime/weston.log"
weston_pid=""
stop() {
    if [ -n "$weston_pid" ]; then
        kill "$weston_pid" 2>/dev/null || true
        wait "$weston_pid" 2>/dev/null || true
    fi
    rm -rf "$runtime"
}
trap stop EXIT

# No weston.ini of the user's changes what the command sees.
XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --socket="$socket" --idle-time=0 \
    --shell=desktop-shell.so --no-config --log="$log" &
weston_pid=$!

# Ready when the socket answers a client; a compositor that dies first ends the wait with its log.
ready=0
for _ in $(seq 1 1000); do
    if ! kill -0 "$weston_pid" 2>/dev/null; then
        echo "weston ended before it was ready:" >&2
        cat "$log" >&2 || true
        exit 1
    fi
    if [ -S "$runtime/$socket" ] && WAYLAND_DISPLAY="$socket" XDG_RUNTIME_DIR="$runtime" weston-info >/dev/null 2>&1; then
        ready=1
        break
    fi
    sleep 0.01
done
if [ "$ready" -ne 1 ]; then
    echo "weston did not answer on $runtime/$socket:" >&2
    cat "$log" >&2 || true
    exit 1
fi

# The headless backend has no seat, and Qt 6.4's Wayland plugin dereferences the missing seat when a
# widget asks the compositor's text input for a keyboard panel (a drop-down list opening, for one).
# Every real compositor has a seat; here Qt keeps its input in the client instead.
status=0
env -u DISPLAY QT_IM_MODULE=none XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland "$@" || status=$?
exit "$status"
