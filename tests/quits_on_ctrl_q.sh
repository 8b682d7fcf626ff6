#!/usr/bin/env bash
# The program under a real X server: its main window comes up, and Ctrl+Q ends it with exit code 0.
# A run in which nothing is typed never maps the web engine, not even after a while.
# Usage: quits_on_ctrl_q.sh PATH/TO/quorl
set -euo pipefail
if [ -z "${DISPLAY:-}" ]; then
    exec "$(dirname "$0")/under_x.sh" "$0" "$@"
fi
. "$(dirname "$0")/desktop_actions.sh"
loader=$(mktemp -d)
trap 'rm -rf "$loader"' EXIT
# The dynamic loader's account of what it loads.
LD_DEBUG=files LD_DEBUG_OUTPUT="$loader/process" "$1" &
pid=$!
window=$(main_window "$pid")
if [ -z "$window" ]; then
    echo "no main window"
    kill "$pid"
    exit 1
fi
geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
echo "main window $window: $geometry"
# Longer than the pause in typing after which the viewer would be readied.
sleep 1
if ! quit_with_ctrl_q "$window" "$pid"; then
    echo "still running after Ctrl+Q"
    kill "$pid"
    exit 1
fi
wait "$pid"
[ -s "$loader/process.$pid" ] || { echo "no account from the loader"; exit 1; }
if grep -q 'libQt6WebEngineCore' "$loader/process.$pid"; then
    echo "the web engine was loaded, though nothing was typed"
    exit 1
fi
