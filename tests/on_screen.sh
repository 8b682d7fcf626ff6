#!/usr/bin/env bash
# Runs a command under a window manager (as under_wm.sh does) on a virtual screen of the size given,
# at a scale factor: on_screen.sh 1366x768 1 COMMAND...
set -eu
size=$1
scale=$2
shift 2
export QT_SCALE_FACTOR=$scale
# under_wm.sh then starts no X server of its own, only the window manager on this one.
export QUORL_UNDER_WM=1
exec "$(dirname "$0")/virtual_x.sh" "${size}x24" "$(dirname "$0")/under_wm.sh" "$@"
