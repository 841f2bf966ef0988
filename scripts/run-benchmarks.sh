#!/usr/bin/env bash
# Builds the benchmark programs in release mode and runs each of them; a program that misses a goal exits
# non-zero, the others still run, and the script names the ones that missed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPOLLINATOR_BENCH=ON >/dev/null
cmake --build "$root/build"
missed=()
for program in "$root"/build/bench/*_bench; do
    echo "== $(basename "$program")"
    "$program" || missed+=("$(basename "$program")")
done
if ((${#missed[@]})); then
    echo "goals missed: ${missed[*]}" >&2
    exit 1
fi
