#!/usr/bin/env bash
# Sets up, builds a release build and starts Pollinator.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" --target pollinator
if [ "$(id -u)" -eq 0 ]; then
    # The browser engine refuses to start its sandbox as root.
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
exec "$root/build/pollinator"
