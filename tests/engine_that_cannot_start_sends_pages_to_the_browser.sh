#!/usr/bin/env bash
# When the web engine cannot start in the program's process, starting it would end the program.
# Instead the chosen name's page goes to the default browser, one line on standard error says why
# and what to do, and the program keeps running: it still quits on Ctrl+Q with exit code 0.
# Usage: engine_that_cannot_start_sends_pages_to_the_browser.sh PATH/TO/quorl PATH/TO/run_without_chroot
#            EXPECTED_ADDRESS_OF_Abs CASE
#   CASE, one of the table below:
#   helper-missing    QTWEBENGINEPROCESS_PATH names no file
#   helper-exits-1    QTWEBENGINEPROCESS_PATH names a helper that exits with status 1
#   sandbox-refused   a user who is not root (user 65534 when run as root), with chroot(2) refused
#                     by a seccomp filter: what Ubuntu's AppArmor rules leave a program inside a new
#                     user namespace, where the engine's sandbox chroots
#   sandbox-refused-remedy
#                     the same, with the remedy the line names: the engine's user-namespace sandbox
#                     off, its system-call sandbox on. The page then shows in the viewer.
set -euo pipefail
if [ -z "${DISPLAY:-}" ]; then
    exec "$(dirname "$0")/under_x.sh" "$0" "$@"
fi
program=$1
without_chroot=$2
expected=$3
case=$4
. "$(dirname "$0")/desktop_actions.sh"

tmp=$(mktemp -d)
pid=
cleanup() {
    [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
skip() {
    echo "SKIP: $*"
    exit 77
}

# Stands in for the desktop's launcher and records what it is handed.
mkdir "$tmp/bin"
printf '#!/bin/sh\necho "$1" >> "%s"\n' "$tmp/opened" > "$tmp/bin/xdg-open"
chmod 755 "$tmp" "$tmp/bin" "$tmp/bin/xdg-open"
: > "$tmp/opened"
chmod 666 "$tmp/opened"

runner=()
shows=browser
environment=(-u QTWEBENGINE_DISABLE_SANDBOX -u QTWEBENGINE_CHROMIUM_FLAGS -u QTWEBENGINEPROCESS_PATH)
case $case in
    helper-missing | helper-exits-1)
        if [ "$case" = helper-missing ]; then
            environment+=("QTWEBENGINEPROCESS_PATH=$tmp/no-such-helper")
            cause="helper $tmp/no-such-helper is missing"
        else
            printf '#!/bin/sh\nexit 1\n' > "$tmp/failing-helper"
            chmod +x "$tmp/failing-helper"
            environment+=("QTWEBENGINEPROCESS_PATH=$tmp/failing-helper")
            cause="helper $tmp/failing-helper exits with status 1"
        fi
        remedy="QTWEBENGINEPROCESS_PATH"
        # As root the engine needs its sandbox off, or the program's root rule answers first.
        [ "$(id -u)" -ne 0 ] || environment+=(QTWEBENGINE_DISABLE_SANDBOX=1)
        ;;
    sandbox-refused | sandbox-refused-remedy)
        if [ "$(id -u)" -eq 0 ]; then
            runner=(setpriv --reuid=65534 --regid=65534 --clear-groups)
            # The user's own home, X authority and runtime folder.
            install -d -m 700 -o 65534 -g 65534 "$tmp/home" "$tmp/runtime"
            if [ -n "${XAUTHORITY:-}" ]; then
                install -m 600 -o 65534 -g 65534 "$XAUTHORITY" "$tmp/home/.Xauthority"
                environment+=("XAUTHORITY=$tmp/home/.Xauthority")
            fi
            environment+=("HOME=$tmp/home" "XDG_RUNTIME_DIR=$tmp/runtime")
        fi
        "${runner[@]}" test -x "$program" || skip "user $("${runner[@]}" id -u) cannot run $program"
        "${runner[@]}" test -w "$tmp/opened" || skip "user $("${runner[@]}" id -u) cannot reach $tmp"
        "${runner[@]}" unshare --user true 2>/dev/null ||
            skip "user $("${runner[@]}" id -u) cannot make user namespaces here, so the engine does without them"
        "${runner[@]}" "$without_chroot" true || skip "the kernel takes no seccomp filter here"
        runner+=("$without_chroot")
        cause="chroot in it is refused"
        remedy="QTWEBENGINE_CHROMIUM_FLAGS=--disable-namespace-sandbox"
        if [ "$case" = sandbox-refused-remedy ]; then
            environment+=("$remedy")
            # The engine runs here; its leaks are checked in the viewer's offscreen tests.
            environment+=(ASAN_OPTIONS=new_delete_type_mismatch=0:detect_leaks=0)
            shows=viewer
        fi
        ;;
    *)
        echo "unknown case '$case'"
        exit 2
        ;;
esac

env "${environment[@]}" PATH="$tmp/bin:$PATH" "${runner[@]}" "$program" 2> "$tmp/stderr" &
pid=$!
window=$(main_window "$pid")
[ -n "$window" ] || { echo "no main window"; exit 1; }
choose_first_result "$window" abs
viewer=
helpers=
for _ in $(seq 300); do
    [ ! -s "$tmp/opened" ] || break
    kill -0 "$pid" 2>/dev/null || break
    if [ "$shows" = viewer ]; then
        for other in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
            [ "$other" != "$window" ] || continue
            [[ $(xdotool getwindowgeometry "$other" 2>/dev/null) != *'Geometry: 628x774'* ]] || viewer=$other
        done
        helpers=$(pgrep -P "$pid" -f QtWebEngineProcess || true)
        [ -z "$viewer" ] || [ -z "$helpers" ] || break
    fi
    sleep 0.1
done

status=0
if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid" || echo "the program ended with exit code $?"
    pid=
    status=1
fi
said=$(grep -F 'pages open in the web browser' "$tmp/stderr" || true)
if [ "$shows" = browser ]; then
    if [ "$(cat "$tmp/opened")" != "$expected" ]; then
        echo "handed to the browser: '$(cat "$tmp/opened")', expected '$expected'"
        status=1
    fi
    if [ "$(wc -l <<< "$said")" -ne 1 ] || [[ $said != *"$cause"* ]] || [[ $said != *"$remedy"* ]]; then
        echo "standard error does not say once that '$cause', nor '$remedy'"
        status=1
    fi
else
    [ -n "$viewer" ] && [ -n "$helpers" ] || { echo "no viewer window with web engine helpers"; status=1; }
    [ ! -s "$tmp/opened" ] || { echo "handed to the browser: $(cat "$tmp/opened")"; status=1; }
    [ -z "$said" ] || { echo "said: $said"; status=1; }
fi
if [ -n "$pid" ]; then
    if quit_with_ctrl_q "$window" "$pid"; then
        wait "$pid" || { echo "exit code $? after Ctrl+Q"; status=1; }
        pid=
    else
        echo "still running after Ctrl+Q"
        status=1
    fi
fi
cat "$tmp/stderr"
exit $status
