#!/usr/bin/env bash
# Builds the benchmark programs in release mode and runs each of them; one that fails (the soak fails on a missed
# goal) does not stop the others, and the script names the ones that failed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPOLLINATOR_BENCH=ON >/dev/null
cmake --build "$root/build"
failed=()
for program in "$root"/build/bench/*_bench; do
    echo "== $(basename "$program")"
    "$program" || failed+=("$(basename "$program")")
done
if ((${#failed[@]})); then
    echo "benchmarks that failed: ${failed[*]}" >&2
    exit 1
fi
