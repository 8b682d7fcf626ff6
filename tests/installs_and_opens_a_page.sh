#!/usr/bin/env bash
# `cmake --install` gives a program a desktop can list and start: a valid desktop entry naming the
# installed program and icon, and nothing else but the viewer module. The installed program shows
# its icon and opens a chosen name's page in its own viewer, found relative to the program, not in
# the web browser it falls back to.
# Usage: installs_and_opens_a_page.sh CMAKE BUILD_DIR
set -euo pipefail
if [ -z "${DISPLAY:-}" ]; then
    exec "$(dirname "$0")/under_x.sh" "$0" "$@"
fi
cmake=$1
build=$2
. "$(dirname "$0")/desktop_actions.sh"

fail() {
    echo "FAIL: $*"
    exit 1
}

tmp=$(mktemp -d)
pid=
helpers=()
cleanup() {
    local p
    for p in $pid "${helpers[@]}"; do
        kill "$p" 2>/dev/null || true
    done
    [ -z "$pid" ] || wait "$pid" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

prefix=$tmp/prefix
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
expected="bin/quorl
$libdir/quorl/quorlviewer.so
share/applications/quorl.desktop
share/icons/hicolor/scalable/apps/quorl.svg"
installed=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
[ "$installed" = "$(sort <<<"$expected")" ] || fail "installed files differ from what the program needs:
$installed"

entry=$prefix/share/applications/quorl.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
key() { sed -n "s/^$1=//p" "$entry"; }
[ "$(key Name)" = Zandrel ] || fail "entry named '$(key Name)'"
[ -x "$prefix/bin/$(key Exec)" ] || fail "entry starts '$(key Exec)', which is not the installed program"
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/$(key Icon).svg" ||
    fail "entry's icon '$(key Icon)' is not an installed SVG"

# Stands in for the web browser, so that falling back to it shows and opens nothing.
mkdir "$tmp/browser"
printf '#!/bin/sh\necho "$@" >>"%s"\n' "$tmp/browser/opened" >"$tmp/browser/xdg-open"
chmod +x "$tmp/browser/xdg-open"

# Chromium refuses to run as root with its sandbox on; only tests turn it off.
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
PATH=$tmp/browser:$PATH "$prefix/bin/quorl" 2>"$tmp/stderr" &
pid=$!
main=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" --name '^Zandrel$' | head -n 1)
[ -n "$main" ] || fail "no main window"
xprop -id "$main" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "the main window carries no icon"

choose_first_result "$main" AddHandler

viewer=
for _ in $(seq 300); do
    for window in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        [ "$window" != "$main" ] || continue
        if xdotool getwindowgeometry "$window" | grep -q 'Geometry: 628x774'; then
            viewer=$window
        fi
    done
    mapfile -t helpers < <(pgrep -P "$pid" -f QtWebEngineProcess || true)
    [ -z "$viewer" ] || [ ${#helpers[@]} -eq 0 ] || break
    [ ! -e "$tmp/browser/opened" ] || break
    sleep 0.1
done
if [ -e "$tmp/browser/opened" ] || grep -q 'pages open in the web browser' "$tmp/stderr"; then
    cat "$tmp/stderr"
    fail "the page went to the web browser: $(cat "$tmp/browser/opened" 2>/dev/null)"
fi
[ -n "$viewer" ] || fail "no viewer window"
[ ${#helpers[@]} -gt 0 ] || fail "the viewer runs no web engine helpers"
echo "viewer window $viewer, web engine helpers ${helpers[*]}"

quit_with_ctrl_q "$main" "$pid" || fail "still running after Ctrl+Q"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "exit code $status"
running_helpers() {
    local helper
    for helper in "${helpers[@]}"; do
        if kill -0 "$helper" 2>/dev/null; then echo "$helper"; fi
    done
}
for _ in $(seq 100); do
    [ -n "$(running_helpers)" ] || break
    sleep 0.1
done
[ -z "$(running_helpers)" ] || fail "web engine helpers still running after the program ended: $(running_helpers)"
echo "opened a page in the installed viewer"
