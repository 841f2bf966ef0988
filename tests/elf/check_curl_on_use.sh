#!/usr/bin/env bash
# The program starts without libcurl: neither its ELF file nor any library it needs names libcurl (DT_NEEDED, read
# through the dynamic linker's own list), so a start that sends nothing never loads it; the engine loads it on the
# first send. The browser plugin does not bring it either, and the test programs given do not link it, so that
# their sends run through the same loader as the program's.
# Usage: check_curl_on_use.sh <program> <browser plugin> [test program...]
set -euo pipefail
# shellcheck source=elf_checks.sh
source "$(dirname "$0")/elf_checks.sh"

for file in "$@"; do
    direct="$(needed "$file")"
    [ -n "$direct" ] || fail "no DT_NEEDED entries read from $file"
    if grep -q '^libcurl' <<<"$direct"; then
        fail "$file needs $(grep '^libcurl' <<<"$direct" | tr '\n' ' ')"
    fi
done

program="$1"
loaded="$(ldd "$program")"
grep -q 'libQt6Widgets' <<<"$loaded" || fail "ldd lists no libQt6Widgets for $program: $loaded"
if grep -q 'libcurl' <<<"$loaded"; then
    fail "a library $program needs brings libcurl: $(grep 'libcurl' <<<"$loaded" | tr '\n' ' ')"
fi

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "neither the program nor its plugin nor the test programs link libcurl"
