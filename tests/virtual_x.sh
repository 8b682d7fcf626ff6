#!/usr/bin/env bash
# Runs a command on a virtual X server of its own: virtual_x.sh WIDTHxHEIGHTxDEPTH COMMAND...
# Xvfb claims a free display number itself (-displayfd), so servers started at the same moment, by
# parallel tests or by two test runs on one machine, never pick the same one.
set -u
screen=$1
shift
number=$(mktemp "${TMPDIR:-/tmp}/quorl-display.XXXXXX")
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3> "$number" > /dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -f "$number"' EXIT
# The number is written once the server takes connections; a loaded machine may take seconds.
for _ in $(seq 600); do
    [ -s "$number" ] && break
    kill -0 $server 2>/dev/null || break
    sleep 0.05
done
if [ ! -s "$number" ]; then
    echo "virtual_x.sh: Xvfb did not start" >&2
    exit 1
fi
export DISPLAY=":$(head -n 1 "$number")"
"$@"
