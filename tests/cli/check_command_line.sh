#!/usr/bin/env bash
# Runs the built program with no display at all: --version and --help print and exit 0, an unknown
# option and a second URL fail with status 2 and a message on standard error only.
set -uo pipefail
program="$1"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
out="$(mktemp)"
err="$(mktemp)"
trap 'rm -f "$out" "$err"' EXIT

# Prints nothing; sets status, $out and $err.
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" >"$out" 2>"$err"
    status=$?
}

run --version
[ "$status" -eq 0 ] || fail "--version exits $status: $(cat "$err")"
head -n 1 "$out" | grep -qE '^pollinator [0-9]+\.[0-9]+\.[0-9]+$' || fail "--version prints: $(cat "$out")"
[ -s "$err" ] && fail "--version writes to standard error: $(cat "$err")"

run --help
[ "$status" -eq 0 ] || fail "--help exits $status: $(cat "$err")"
head -n 1 "$out" | grep -q '^用法: pollinator ' || fail "--help prints: $(cat "$out")"
grep -q -- '--version' "$out" || fail "--help does not name --version"
[ -s "$err" ] && fail "--help writes to standard error: $(cat "$err")"

for arguments in "--x" "http://127.0.0.1/ http://127.0.0.1/b"; do
    # shellcheck disable=SC2086
    run $arguments
    [ "$status" -eq 2 ] || fail "'$arguments' exits $status"
    [ -s "$out" ] && fail "'$arguments' writes to standard output: $(cat "$out")"
    head -n 1 "$err" | grep -q '^pollinator: ' || fail "'$arguments' complains: $(cat "$err")"
    sed -n 2p "$err" | grep -q "'pollinator --help'" || fail "'$arguments' does not point to --help"
done

[ "$failures" -eq 0 ] || exit 1
echo "command line answers without a display"
