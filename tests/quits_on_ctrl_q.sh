#!/usr/bin/env bash
# The program under a real X server: its main window comes up, and Ctrl+Q ends it with exit code 0.
# Usage: quits_on_ctrl_q.sh PATH/TO/quorl
set -euo pipefail
if [ -z "${DISPLAY:-}" ]; then
    exec "$(dirname "$0")/under_x.sh" "$0" "$@"
fi
. "$(dirname "$0")/desktop_actions.sh"
"$1" &
pid=$!
window=$(main_window "$pid")
if [ -z "$window" ]; then
    echo "no main window"
    kill "$pid"
    exit 1
fi
geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
echo "main window $window: $geometry"
if ! quit_with_ctrl_q "$window" "$pid"; then
    echo "still running after Ctrl+Q"
    kill "$pid"
    exit 1
fi
wait "$pid"
