#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks what a desktop needs of it: the program and its browser
# plugin where the program looks for it, a menu
# entry that desktop-file-validate accepts and that starts that program, the icon in every hicolor
# size and as SVG, and AppStream metadata that appstreamcli accepts.
set -euo pipefail
build="$1"
id="org.pollinator.Pollinator"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >/dev/null

[ -x "$prefix/bin/pollinator" ] || fail "bin/pollinator is missing or not executable"
libdir="$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")"
plugin="$prefix/${libdir:-lib}/pollinator/pollinator-browser.so"
if [ -f "$plugin" ]; then
    readelf --dynamic "$plugin" | grep -q 'libQt6WebEngineWidgets' || fail "$plugin does not link the browser engine"
else
    fail "the browser plugin $plugin is missing"
fi

desktop="$prefix/share/applications/$id.desktop"
if [ -f "$desktop" ]; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate refuses $desktop"
    exec_line="$(sed -n 's/^Exec=//p' "$desktop")"
    [ -x "$prefix/bin/${exec_line%% *}" ] || fail "Exec=$exec_line does not name the installed program"
    [ "$(sed -n 's/^Icon=//p' "$desktop")" = "$id" ] || fail "Icon= does not name the installed icon"
    grep -q '^Name\[zh_CN\]=' "$desktop" || fail "no Chinese name"
    grep -q '^Categories=.*;' "$desktop" || fail "no category"
else
    fail "$desktop is missing"
fi

for side in 16 22 24 32 48 64 128 256; do
    png="$prefix/share/icons/hicolor/${side}x${side}/apps/$id.png"
    if [ -f "$png" ]; then
        file "$png" | grep -q "PNG image data, $side x $side" || fail "$png is not a $side-pixel PNG"
    else
        fail "$png is missing"
    fi
done
svg="$prefix/share/icons/hicolor/scalable/apps/$id.svg"
if [ -f "$svg" ]; then
    grep -q '<svg ' "$svg" || fail "$svg holds no SVG"
else
    fail "$svg is missing"
fi

metainfo="$prefix/share/metainfo/$id.metainfo.xml"
if [ -f "$metainfo" ]; then
    appstreamcli validate --no-net "$metainfo" >/dev/null || fail "appstreamcli refuses $metainfo"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
        fail "the metadata does not launch the menu entry"
    grep -q '@[A-Z_]*@' "$metainfo" && fail "the metadata still holds unreplaced @VARIABLES@"
else
    fail "$metainfo is missing"
fi

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "install tree complete"
