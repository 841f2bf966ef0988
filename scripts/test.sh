#!/usr/bin/env bash
# Sets up, then builds and runs every test twice: a release build with warnings as errors,
# and a build under AddressSanitizer and UndefinedBehaviorSanitizer. Fails on any failure or report.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
jobs="$(nproc)"

export QT_QPA_PLATFORM=offscreen
if [ "$(id -u)" -eq 0 ]; then
    # The browser engine refuses to start its sandbox as root.
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi

# The tests must never reach past this machine, not even with a name lookup: they run in a network
# namespace of their own in which only loopback is up, so that whatever a test gets wrong fails here
# instead of sending a query or a request out. As root that is one unshare; otherwise a user
# namespace brings loopback up and a second one gives the tests back the user's own identity, so
# that permission checks behave as outside.
isolated() {
    if [ "$(id -u)" -eq 0 ] && unshare --net true 2>/dev/null; then
        unshare --net -- sh -c 'ip link set lo up && exec "$@"' isolated "$@"
    elif [ "$(id -u)" -ne 0 ] && unshare --map-root-user --net true 2>/dev/null; then
        unshare --map-root-user --net -- sh -c \
            'ip link set lo up && uid=$1 gid=$2 && shift 2 && exec unshare --map-user="$uid" --map-group="$gid" -- "$@"' \
            isolated "$(id -u)" "$(id -g)" "$@"
    else
        echo "note: no network namespace can be made here; the tests run on the machine's own network" >&2
        "$@"
    fi
}

echo "== formatting"
cmake -S "$root" -B "$root/build-test" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPOLLINATOR_WERROR=ON >/dev/null
cmake --build "$root/build-test" --target check-format

echo "== release build"
cmake --build "$root/build-test" -j "$jobs"
isolated ctest --test-dir "$root/build-test" --output-on-failure -j "$jobs" --timeout 600

echo "== Debian package"
"$root/scripts/package.sh" "$root/build-test"

echo "== sanitizer build"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPOLLINATOR_WERROR=ON \
    -DPOLLINATOR_SANITIZE=ON -DPOLLINATOR_BENCH=OFF >/dev/null
cmake --build "$root/build-asan" -j "$jobs"
# Chromium inside Qt WebEngine deletes objects through a base of another size; that one check
# cannot be limited to its library, so it is off. Every other report fails the run.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1:new_delete_type_mismatch=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
isolated ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" --timeout 900
echo "== all tests passed"
