#!/usr/bin/env bash
# Run as root without QTWEBENGINE_DISABLE_SANDBOX, the program must not start the web engine,
# which would end the process: the chosen name's page goes to the default browser and the
# program keeps running.
# Usage: root_sends_pages_to_the_browser.sh PATH/TO/quorl EXPECTED_ADDRESS_OF_Abs
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
    echo "not running as root: nothing to check"
    exit 77
fi
if [ -z "${DISPLAY:-}" ]; then
    exec "$(dirname "$0")/under_x.sh" "$0" "$@"
fi
program=$1
expected=$2
. "$(dirname "$0")/desktop_actions.sh"
tmp=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"; true' EXIT

# Stands in for the desktop's launcher and records what it is handed.
cat > "$tmp/xdg-open" <<EOF
#!/bin/sh
echo "\$1" >> "$tmp/opened"
EOF
chmod +x "$tmp/xdg-open"

env -u QTWEBENGINE_DISABLE_SANDBOX -u QTWEBENGINE_CHROMIUM_FLAGS PATH="$tmp:$PATH" "$program" 2> "$tmp/stderr" &
pid=$!
window=$(main_window "$pid")
[ -n "$window" ] || { echo "no main window"; exit 1; }
choose_first_result "$window" abs
for _ in $(seq 100); do
    [ -s "$tmp/opened" ] && break
    sleep 0.1
done
sleep 1

status=0
if ! kill -0 "$pid" 2>/dev/null; then
    echo "the program ended"
    status=1
fi
if [ "$(cat "$tmp/opened" 2>/dev/null)" != "$expected" ]; then
    echo "handed to the browser: '$(cat "$tmp/opened" 2>/dev/null)', expected '$expected'"
    status=1
fi
grep -q "QTWEBENGINE_DISABLE_SANDBOX" "$tmp/stderr" || { echo "no word on standard error of why"; status=1; }
cat "$tmp/stderr"
exit $status
