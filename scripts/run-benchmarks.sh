#!/usr/bin/env bash
# Builds the benchmark programs in release mode and runs each of them.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPOLLINATOR_BENCH=ON >/dev/null
cmake --build "$root/build"
for program in "$root"/build/bench/*_bench; do
    echo "== $(basename "$program")"
    "$program"
done
