# Shared by the ELF checks: each failure is counted and told, and a file's DT_NEEDED entries are read with readelf.
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

needed() {
    readelf --dynamic --wide "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'
}
