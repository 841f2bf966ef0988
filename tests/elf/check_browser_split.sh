#!/usr/bin/env bash
# The program starts without Qt WebEngine: its ELF file needs no libQt6WebEngine* library (DT_NEEDED), nor Qt's
# network module, which only the browser uses (with its Kerberos and proxy libraries), while the browser plugin it
# loads on its first page does. The plugin gives nothing of ours to the process: it exports
# Qt's plugin entry points only.
# Usage: check_browser_split.sh <program> <browser plugin>
set -euo pipefail
program="$1"
plugin="$2"
# shellcheck source=elf_checks.sh
source "$(dirname "$0")/elf_checks.sh"

program_needs="$(needed "$program")"
[ -n "$program_needs" ] || fail "no DT_NEEDED entries read from $program"
if grep -q '^libQt6WebEngine' <<<"$program_needs"; then
    fail "$program needs the browser engine: $(grep '^libQt6WebEngine' <<<"$program_needs" | tr '\n' ' ')"
fi
if grep -q '^libQt6Network' <<<"$program_needs"; then
    fail "$program needs Qt's network module, which only the browser uses"
fi
grep -q '^libQt6Widgets' <<<"$program_needs" || fail "$program does not need libQt6Widgets: $program_needs"

plugin_needs="$(needed "$plugin")"
grep -q '^libQt6WebEngineWidgets' <<<"$plugin_needs" || fail "$plugin does not need libQt6WebEngineWidgets"

exported="$(nm --dynamic --defined-only "$plugin" | awk '{print $3}' | grep -v '^_init$\|^_fini$' || true)"
others="$(grep -v '^qt_plugin_\(instance\|query_metadata_v2\)$' <<<"$exported" || true)"
[ -z "$others" ] || fail "$plugin exports more than Qt's entry points: $(head -5 <<<"$others" | tr '\n' ' ')"
grep -q '^qt_plugin_instance$' <<<"$exported" || fail "$plugin lacks Qt's entry point qt_plugin_instance"

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "the program needs no browser engine; the plugin holds it"
