#!/usr/bin/env bash
# When the web engine cannot start in the program's process, starting it would end the program.
# Instead the chosen name's page goes to the default browser, one line on standard error says why
# and what to do, and the program keeps running: it still quits on Ctrl+Q with exit code 0. No
# OpenGL driver is loaded, unless trying the context is what fails; one that is loaded stays until
# the program exits, so that a leak checker can still tell what its blocks are. While the user types, before choosing,
# nothing of the engine is mapped and nothing is written, in every case.
# Usage: engine_that_cannot_start_sends_pages_to_the_browser.sh PATH/TO/quorl PATH/TO/run_refusing
#            EXPECTED_ADDRESS_OF_Abs CASE
#   CASE, one of the table below:
#   helper-missing    QTWEBENGINEPROCESS_PATH names no file
#   helper-missing-no-browser
#                     the same, and xdg-open fails: a message window says that the page can be shown
#                     nowhere, and the program runs on
#   helper-exits-1    QTWEBENGINEPROCESS_PATH names a helper that exits with status 1
#   helper-hangs      QTWEBENGINEPROCESS_PATH names a helper that starts a child and waits for it
#                     for ever: the page goes to the browser within 3 seconds of the first letter
#                     typed (the helper is given 2 asleep), and no process of the helper's process
#                     group (its own) is left 2 seconds after quitting
#   shm-read-only     a private mount namespace (unshare -m, as root) with a read-only tmpfs over
#                     /dev/shm, the program run there as user 65534
#   sandbox-refused   a user who is not root (user 65534 when run as root), with chroot(2) refused
#                     by a seccomp filter: what Ubuntu's AppArmor rules leave a program inside a new
#                     user namespace, where the engine's sandbox chroots
#   pid-namespace-refused, network-namespace-refused
#                     the same user, with clone(2) and unshare(2) refused by a seccomp filter when
#                     their flags ask for a new pid (network) namespace: what a container's policy,
#                     or user.max_pid_namespaces (max_net_namespaces) 0, leaves a program
#   no-opengl         QT_XCB_GL_INTEGRATION=none, which users set to get round a broken GL driver
#   no-opengl-driver  Mesa's driver folder (LIBGL_DRIVERS_PATH) without the driver: Qt and Mesa
#                     complain on standard error as the context is tried, at the first choice
#   sandbox-refused-remedy, pid-namespace-refused-remedy, no-opengl-remedy
#                     the same with the remedy the line names: the engine's namespace sandbox off
#                     (its system-call sandbox on), or Qt Quick drawing without OpenGL. The page then
#                     shows in the viewer.
set -euo pipefail
if [ -z "${DISPLAY:-}" ]; then
    exec "$(dirname "$0")/under_x.sh" "$0" "$@"
fi
program=$1
refusing=$2
expected=$3
case=$4
. "$(dirname "$0")/desktop_actions.sh"

scratch_folder
skip() {
    echo "SKIP: $*"
    exit 77
}
# Whether process `pid` runs; one ended but not reaped (by whoever adopted it) has ended.
running() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    [[ ${stat##*) } != Z* ]]
}

# Stands in for the desktop's launcher and records what it is handed.
mkdir "$tmp/bin"
browser_exit=0
[ "$case" = "${case%-no-browser}" ] || browser_exit=1
printf '#!/bin/sh\necho "$1" >> "%s"\nexit %d\n' "$tmp/opened" "$browser_exit" > "$tmp/bin/xdg-open"
chmod 755 "$tmp" "$tmp/bin" "$tmp/bin/xdg-open"
: > "$tmp/opened"
chmod 666 "$tmp/opened"

# The dynamic loader's account of what it loads and unloads, a file a process.
mkdir -m 777 "$tmp/loader"

runner=()
shows=browser
environment=(-u QTWEBENGINE_DISABLE_SANDBOX -u QTWEBENGINE_CHROMIUM_FLAGS -u QTWEBENGINEPROCESS_PATH
    -u QT_XCB_GL_INTEGRATION -u QT_QUICK_BACKEND -u QMLSCENE_DEVICE)
# The engine runs there: its leaks are checked in the viewer's offscreen tests.
engine_runs() {
    shows=viewer
    environment+=(ASAN_OPTIONS=new_delete_type_mismatch=0:detect_leaks=0)
}
# As root the engine needs its sandbox off, or the program's root rule answers first.
sandbox_off_for_root() {
    [ "$(id -u)" -ne 0 ] || environment+=(QTWEBENGINE_DISABLE_SANDBOX=1)
}
# A user who is not root, with a home, X authority and runtime folder of its own.
as_user() {
    if [ "$(id -u)" -eq 0 ]; then
        runner+=(setpriv --reuid=65534 --regid=65534 --clear-groups)
        install -d -m 700 -o 65534 -g 65534 "$tmp/home" "$tmp/runtime"
        if [ -n "${XAUTHORITY:-}" ]; then
            install -m 600 -o 65534 -g 65534 "$XAUTHORITY" "$tmp/home/.Xauthority"
            environment+=("XAUTHORITY=$tmp/home/.Xauthority")
        fi
        environment+=("HOME=$tmp/home" "XDG_RUNTIME_DIR=$tmp/runtime")
    fi
    "${runner[@]}" test -x "$program" || skip "user $("${runner[@]}" id -u) cannot run $program"
    "${runner[@]}" test -w "$tmp/opened" || skip "user $("${runner[@]}" id -u) cannot reach $tmp"
}
case $case in
    helper-missing | helper-missing-no-browser | helper-exits-1 | helper-hangs)
        if [ "${case%-no-browser}" = helper-missing ]; then
            environment+=("QTWEBENGINEPROCESS_PATH=$tmp/no-such-helper")
            cause="helper $tmp/no-such-helper is missing"
        elif [ "$case" = helper-exits-1 ]; then
            printf '#!/bin/sh\nexit 1\n' > "$tmp/failing-helper"
            chmod +x "$tmp/failing-helper"
            environment+=("QTWEBENGINEPROCESS_PATH=$tmp/failing-helper")
            cause="helper $tmp/failing-helper exits with status 1"
        else
            # Writes its own pid, its child's and its process group.
            printf '#!/bin/sh\nsleep 600 &\necho $$ $! $(ps -o pgid= -p $$) > "%s"\nwait\n' "$tmp/group" \
                > "$tmp/hanging-helper"
            chmod +x "$tmp/hanging-helper"
            environment+=("QTWEBENGINEPROCESS_PATH=$tmp/hanging-helper")
            cause="helper $tmp/hanging-helper gives no answer, asleep for"
        fi
        remedy="QTWEBENGINEPROCESS_PATH"
        sandbox_off_for_root
        ;;
    shm-read-only)
        [ "$(id -u)" -eq 0 ] || skip "making /dev/shm read-only in a mount namespace of its own needs root"
        unshare -m sh -c 'mount -t tmpfs -o ro tmpfs /dev/shm' 2>/dev/null ||
            skip "no mount namespace with a read-only /dev/shm can be made here"
        runner=(unshare -m sh -c 'mount -t tmpfs -o ro tmpfs /dev/shm && exec "$@"' sh)
        as_user
        cause="/dev/shm, where no file can be made"
        remedy="mount -t tmpfs -o rw,nosuid,nodev,mode=1777 tmpfs /dev/shm"
        ;;
    sandbox-refused | sandbox-refused-remedy | pid-namespace-refused | pid-namespace-refused-remedy | \
        network-namespace-refused)
        as_user
        "${runner[@]}" unshare --user true 2>/dev/null ||
            skip "user $("${runner[@]}" id -u) cannot make user namespaces here, so the engine does without them"
        "${runner[@]}" unshare --user --pid --net --fork true 2>/dev/null ||
            skip "user $("${runner[@]}" id -u) cannot make pid and network namespaces here either"
        refused=${case%-remedy}
        refused=${refused%-refused}
        [ "$refused" != sandbox ] || refused=chroot
        "${runner[@]}" "$refusing" "$refused" true || skip "the kernel takes no seccomp filter here"
        runner+=("$refusing" "$refused")
        case $refused in
            chroot) cause="chroot in it is refused" ;;
            pid-namespace) cause="not with a new pid namespace in it" ;;
            network-namespace) cause="not with a new network namespace in it" ;;
        esac
        remedy="QTWEBENGINE_CHROMIUM_FLAGS=--disable-namespace-sandbox"
        if [ "$case" != "${case%-remedy}" ]; then
            environment+=("$remedy")
            engine_runs
        fi
        ;;
    no-opengl | no-opengl-remedy)
        environment+=(QT_XCB_GL_INTEGRATION=none)
        cause="QT_XCB_GL_INTEGRATION=none leaves none"
        remedy="QT_QUICK_BACKEND=software"
        sandbox_off_for_root
        if [ "$case" = no-opengl-remedy ]; then
            environment+=("$remedy")
            engine_runs
        fi
        ;;
    no-opengl-driver)
        environment+=(LIBGL_DRIVERS_PATH="$tmp/no-drivers")
        cause="no OpenGL context can be made here (the GL driver cannot be loaded)"
        remedy="QT_QUICK_BACKEND=software"
        sandbox_off_for_root
        ;;
    *)
        echo "unknown case '$case'"
        exit 2
        ;;
esac

env "${environment[@]}" PATH="$tmp/bin:$PATH" "${runner[@]}" \
    env LD_DEBUG=files "LD_DEBUG_OUTPUT=$tmp/loader/process" "$program" 2> "$tmp/stderr" &
pid=$!
window=$(main_window "$pid")
[ -n "$window" ] || { echo "no main window"; exit 1; }
status=0
# The start of a name, typed as a person types, and a pause, in which the viewer is readied: nothing
# of the engine is mapped before a name is chosen, and nothing is written meanwhile.
said_at_start=$(wc -c < "$tmp/stderr")
xdotool windowfocus --sync "$window"
# The program starts its checks at the first letter.
typed_from=${EPOCHREALTIME/[.,]/}
xdotool type --delay 150 ab
sleep 1
if grep -q 'libQt6WebEngineCore' "/proc/$pid/maps"; then
    echo "the web engine was mapped before a name was chosen"
    status=1
fi
if [ "$(wc -c < "$tmp/stderr")" -ne "$said_at_start" ]; then
    echo "written while the user typed: $(tail -c +$((said_at_start + 1)) "$tmp/stderr")"
    status=1
fi
choose_first_result "$window" s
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
# From the first letter, when the program starts its checks; xdotool's own calls before it, slow on
# a busy machine, are not the program's time.
answered_ms=$(((${EPOCHREALTIME/[.,]/} - typed_from) / 1000))

if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid" || echo "the program ended with exit code $?"
    pid=
    status=1
fi
said=$(grep -F 'pages open in the web browser' "$tmp/stderr" || true)
if [ "$browser_exit" -ne 0 ] && [ -n "$pid" ]; then
    message=$(timeout 10 xdotool search --sync --all --onlyvisible --pid "$pid" --name '^Page not shown – Zandrel$' \
        2>/dev/null) || true
    [ -n "$message" ] || { echo "no message window says that the page can be shown nowhere"; status=1; }
fi
if [ "$shows" = browser ]; then
    if [ "$(cat "$tmp/opened")" != "$expected" ]; then
        echo "handed to the browser: '$(cat "$tmp/opened")', expected '$expected'"
        status=1
    fi
    if [ "$(wc -l <<< "$said")" -ne 1 ] || [[ $said != *"$cause"* ]] || [[ $said != *"$remedy"* ]]; then
        echo "standard error does not say once that '$cause', nor '$remedy'"
        status=1
    fi
    # Trying the context loads what there is of the driver.
    if [ "$case" != no-opengl-driver ] && [ -n "$pid" ] &&
        grep -qE 'libGLX_mesa|libEGL_mesa|_dri\.so' "/proc/$pid/maps"; then
        echo "an OpenGL driver was loaded for a web engine that does not start"
        status=1
    fi
else
    [ -n "$viewer" ] && [ -n "$helpers" ] || { echo "no viewer window with web engine helpers"; status=1; }
    [ ! -s "$tmp/opened" ] || { echo "handed to the browser: $(cat "$tmp/opened")"; status=1; }
    [ -z "$said" ] || { echo "said: $said"; status=1; }
fi
if [ "$case" = helper-hangs ]; then
    echo "answered $answered_ms ms after the first letter"
    [ "$answered_ms" -lt 3000 ] || status=1
fi
program_pid=$pid
if [ -n "$pid" ]; then
    if quit_with_ctrl_q "$window" "$pid"; then
        wait "$pid" || { echo "exit code $? after Ctrl+Q"; status=1; }
        pid=
    else
        echo "still running after Ctrl+Q"
        status=1
    fi
fi
[ -z "$program_pid" ] || [ -s "$tmp/loader/process.$program_pid" ] || { echo "no account from the loader"; status=1; }
unloaded=$(grep -E 'destroying link map' "$tmp/loader/process.$program_pid" 2>/dev/null |
    grep -E '_dri\.so|_mesa\.so|libGLX' || true)
[ -z "$unloaded" ] || { echo "the OpenGL driver was unloaded before the program ended: $unloaded"; status=1; }
if [ "$case" = helper-hangs ]; then
    read -r helper child group < "$tmp/group" || true
    [ "${group:-}" = "${helper:-}" ] || { echo "the helper ran in process group ${group:-?}, not its own"; status=1; }
    left=
    for _ in $(seq 20); do
        left=$(for process in $(pgrep -g "${group:-0}" 2>/dev/null) "${child:-}"; do
            running "$process" && echo "$process"
        done || true)
        [ -n "$left" ] || break
        sleep 0.1
    done
    if [ -n "$left" ]; then
        echo "left running 2 s after quitting, from the helper's process group: $left"
        kill -KILL $left 2>/dev/null || true
        status=1
    fi
fi
cat "$tmp/stderr"
exit $status
