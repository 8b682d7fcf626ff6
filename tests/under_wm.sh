#!/usr/bin/env bash
# Runs a command on its own virtual X server with a window manager (openbox), as a person's
# desktop would stack and focus its windows.
if [ -z "${QUORL_UNDER_WM:-}" ]; then
    export QUORL_UNDER_WM=1
    exec "$(dirname "$0")/virtual_x.sh" 1280x1024x24 "$0" "$@"
fi
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null' EXIT
for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
"$@"
