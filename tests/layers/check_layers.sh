#!/usr/bin/env bash
# Fails with the offending lines when an include points up the layers, util <- platform <- ui <- forms
# <- app: each folder may include its own and those below it, never those above; and util/, the
# bottom, includes no Qt and no libcurl header.
set -uo pipefail
source_dir="${1:-.}"
cd "$source_dir" || exit 2

# folder, then the folders above it
rules=(
    "util platform|ui|forms|app"
    "platform ui|forms|app"
    "ui forms|app"
    "forms app"
)
found=0
for rule in "${rules[@]}"; do
    folder="${rule%% *}"
    above="${rule#* }"
    if [ ! -d "$folder" ]; then
        echo "no folder $folder in $(pwd)" >&2
        exit 2
    fi
    if grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($above)/" "$folder"; then
        found=1
    fi
done
if grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<](Q[A-Za-z]|curl/)" util; then
    found=1
fi
if [ "$found" -ne 0 ]; then
    echo "FAIL: the includes above break the layers (util <- platform <- ui <- forms <- app; no Qt or libcurl in util/)" >&2
    exit 1
fi
