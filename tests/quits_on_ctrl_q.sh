#!/usr/bin/env bash
# The program under a real X server: its main window comes up, and Ctrl+Q ends it with exit code 0.
# A run in which nothing is typed never maps the web engine, not even after a while. Neither does a
# run in which a name is typed but none chosen, and Ctrl+Q while the viewer is readied for it, after
# a pause in the typing, ends the program within two seconds, as cleanly.
# Usage: quits_on_ctrl_q.sh PATH/TO/quorl
set -euo pipefail
if [ -z "${DISPLAY:-}" ]; then
    exec "$(dirname "$0")/under_x.sh" "$0" "$@"
fi
. "$(dirname "$0")/desktop_actions.sh"
scratch_folder

# Runs the program, has `$1` done to its main window, then quits with Ctrl+Q; fails if the web engine
# was mapped, by the dynamic loader's account of what it loads: without it, none of its processes
# can start either.
run() {
    local act=$1 window geometry pressed ended
    LD_DEBUG=files LD_DEBUG_OUTPUT="$tmp/process" "$program" &
    pid=$!
    window=$(main_window "$pid")
    if [ -z "$window" ]; then
        echo "no main window"
        return 1
    fi
    geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
    echo "main window $window: $geometry"
    "$act" "$window"
    pressed=${EPOCHREALTIME/[.,]/}
    if ! quit_with_ctrl_q "$window" "$pid"; then
        echo "still running after Ctrl+Q"
        return 1
    fi
    ended=$(((${EPOCHREALTIME/[.,]/} - pressed) / 1000))
    wait "$pid" || { echo "exit code $? after Ctrl+Q"; return 1; }
    echo "ended $ended ms after Ctrl+Q"
    [ -s "$tmp/process.$pid" ] || { echo "no account from the loader"; return 1; }
    if grep -q 'libQt6WebEngineCore' "$tmp/process.$pid"; then
        echo "the web engine was loaded, though no name was chosen"
        return 1
    fi
    pid=
    [ "$act" != typed ] || [ "$ended" -lt 2000 ] || { echo "Ctrl+Q took $ended ms to end the program"; return 1; }
}

# Longer than the pause in typing after which the viewer would be readied.
waited() {
    sleep 1
}
# A name typed as a person types it, with a pause in the middle; Ctrl+Q follows 0.4 s after the last
# letter, while the viewer is readied.
typed() {
    xdotool windowfocus --sync "$1"
    xdotool type --delay 150 abso
    sleep 0.5
    xdotool type --delay 150 lute
    sleep 0.4
}

program=$1
run waited
run typed
