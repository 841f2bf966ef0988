#!/usr/bin/env bash
# Builds the Debian package of a release build and checks what it holds; prints the package's path.
# Its dependencies come from the shared libraries the program and its browser plugin link (dpkg-shlibdeps), and
# libcurl4, which the program loads on its first send.
# Usage: scripts/package.sh [release build folder, default build-package/]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-package}"
"$root/scripts/setup.sh"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPOLLINATOR_TESTS=OFF \
        -DPOLLINATOR_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target pollinator
out="$build/package"
rm -f "$out"/pollinator_*.deb
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >/dev/null
deb="$(ls "$out"/pollinator_*.deb)"

contents="$(dpkg-deb -c "$deb")"
libdir="$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")"
for path in ./usr/bin/pollinator "./usr/${libdir:-lib}/pollinator/pollinator-browser.so" \
    ./usr/share/applications/org.pollinator.Pollinator.desktop \
    ./usr/share/metainfo/org.pollinator.Pollinator.metainfo.xml \
    ./usr/share/icons/hicolor/256x256/apps/org.pollinator.Pollinator.png \
    ./usr/share/icons/hicolor/scalable/apps/org.pollinator.Pollinator.svg; do
    grep -q " $path\$" <<<"$contents" || { echo "the package lacks $path" >&2; exit 1; }
done
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libqt6widgets6 libqt6webenginewidgets6 libcurl4 qt6-translations-l10n; do
    grep -q "$library" <<<"$depends" || { echo "the package does not depend on $library: $depends" >&2; exit 1; }
done
echo "$deb"
