#!/usr/bin/env bash
# `cmake --install` gives a program a desktop can list and start: a valid desktop entry naming the
# installed program and icon, and nothing else but the viewer module and its OpenGL check. The
# installed program shows its icon and opens a chosen name's page in its own viewer, found relative
# to the program, not in the web browser it falls back to.
# Usage: installs_and_opens_a_page.sh CMAKE BUILD_DIR BINDIR LIBDIR DATADIR
#   BINDIR, LIBDIR, DATADIR: the full installation folders the build is configured with.
set -euo pipefail
if [ -z "${DISPLAY:-}" ]; then
    exec "$(dirname "$0")/under_x.sh" "$0" "$@"
fi
cmake=$1
build=$2
bindir=$3
libdir=$4
datadir=$5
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

# Staged as a packager stages it: a prefix given to `cmake --install` does not move folders that
# were configured as absolute paths, DESTDIR does, so the test never writes outside its own folder.
# Run from the staging folder, the program also shows that it finds its viewer relative to itself.
stage=$tmp/stage
DESTDIR=$stage "$cmake" --install "$build" >/dev/null
expected="${bindir#/}/quorl
${libdir#/}/quorl/quorl-opengl-check
${libdir#/}/quorl/quorlviewer.so
${datadir#/}/applications/quorl.desktop
${datadir#/}/icons/hicolor/scalable/apps/quorl.svg"
installed=$(cd "$stage" && find . -type f -o -type l | sed 's|^\./||' | sort)
[ "$installed" = "$(sort <<<"$expected")" ] || fail "installed files differ from what the program needs:
$installed"

entry=$stage$datadir/applications/quorl.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
key() { sed -n "s/^$1=//p" "$entry"; }
[ "$(key Name)" = Zandrel ] || fail "entry named '$(key Name)'"
[ -x "$stage$bindir/$(key Exec)" ] || fail "entry starts '$(key Exec)', which is not the installed program"
grep -q '<svg' "$stage$datadir/icons/hicolor/scalable/apps/$(key Icon).svg" ||
    fail "entry's icon '$(key Icon)' is not an installed SVG"

# Stands in for the web browser, so that falling back to it shows and opens nothing.
mkdir "$tmp/browser"
printf '#!/bin/sh\necho "$@" >>"%s"\n' "$tmp/browser/opened" >"$tmp/browser/xdg-open"
chmod +x "$tmp/browser/xdg-open"

# Chromium refuses to run as root with its sandbox on; only tests turn it off.
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
PATH=$tmp/browser:$PATH "$stage$bindir/quorl" 2>"$tmp/stderr" &
pid=$!
main=$(main_window "$pid")
[ -n "$main" ] || fail "no main window"
# Read whole: the icons' pictures run to many lines, and a reader that stopped early would end xprop.
icon=$(xprop -id "$main" _NET_WM_ICON)
[[ $icon == *'Icon (32 x 32)'* ]] || fail "the main window carries no icon"

choose_first_result "$main" AddHandler

viewer=$(viewer_window "$pid" "$main" "$tmp/browser/opened")
mapfile -t helpers < <(pgrep -P "$pid" -f QtWebEngineProcess || true)
if [ -e "$tmp/browser/opened" ] || grep -q 'pages open in the web browser' "$tmp/stderr"; then
    cat "$tmp/stderr"
    fail "the page went to the web browser: $(cat "$tmp/browser/opened" 2>/dev/null)"
fi
[ -n "$viewer" ] || fail "no viewer window with web engine helpers"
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
