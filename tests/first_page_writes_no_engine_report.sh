#!/usr/bin/env bash
# The web engine writes to standard error of its own: its set-up report when the first page starts
# it (category qt.webenginecontext), the log lines of Chromium's code from errors up, and the
# console lines of pages, its own error pages' included (category js). The program leaves all of
# them out, at the first page, at the engine's own error page and after a page's process was
# killed, unless the user asks for them; the user's own engine flags count as before.
# Usage: first_page_writes_no_engine_report.sh PATH/TO/quorl CASE
#   CASE: quiet               no logging settings, engine flags among the program's arguments:
#                             standard error holds none of it
#         quiet-variable      the same, engine flags in QTWEBENGINE_CHROMIUM_FLAGS
#         asked               QT_LOGGING_RULES=qt.webenginecontext.info=true: it holds the report
#         log-asked           --log-level=0 among the engine flags: it holds the engine's log lines
#         log-asked-variable  the same, in QTWEBENGINE_CHROMIUM_FLAGS
#         console-asked       QT_LOGGING_RULES=js=true: it holds the error page's console line
# The engine flags, the user's own: the engine's remote debugging server on a free port, which
# lists the pages shown, and the documentation's host mapped to that port, which answers the
# engine's TLS handshake with plain HTTP; the engine logs that handshake's failure as an error, and
# shows its own error page.
set -euo pipefail
if [ -z "${DISPLAY:-}" ]; then
    exec "$(dirname "$0")/under_x.sh" "$0" "$@"
fi
program=$1
case=$2
. "$(dirname "$0")/desktop_actions.sh"

scratch_folder
fail() {
    echo "FAIL: $*"
    cat "$tmp/stderr"
    exit 1
}

# Below the range the system takes local ports of connections from, where no connection of the
# tests running beside this one can hold the port this one picks.
read -r ephemeral _ < /proc/sys/net/ipv4/ip_local_port_range
port=
for _ in $(seq 20); do
    candidate=$((10000 + RANDOM % (ephemeral - 10000)))
    if ! { exec 3<>"/dev/tcp/127.0.0.1/$candidate"; } 2>/dev/null; then
        port=$candidate
        break
    fi
    exec 3<&-
done
[ -n "$port" ] || fail "no free port found"
flags=(--remote-debugging-port=$port "--host-resolver-rules=MAP langdoc.example.org 127.0.0.1:$port")

environment=(-u QT_LOGGING_RULES -u QT_LOGGING_CONF -u QTWEBENGINE_CHROMIUM_FLAGS)
by=argument
case $case in
    quiet) ;;
    quiet-variable) by=variable ;;
    asked) environment+=(QT_LOGGING_RULES=qt.webenginecontext.info=true) ;;
    log-asked) flags+=(--log-level=0) ;;
    log-asked-variable)
        flags+=(--log-level=0)
        by=variable
        ;;
    console-asked) environment+=(QT_LOGGING_RULES=js=true) ;;
    *)
        echo "unknown case '$case'"
        exit 2
        ;;
esac
arguments=()
if [ "$by" = variable ]; then
    environment+=("QTWEBENGINE_CHROMIUM_FLAGS=${flags[0]} \"${flags[1]}\" ${flags[*]:2}")
else
    arguments=(--webEngineArgs "${flags[@]}")
fi
# Chromium refuses to run as root with its sandbox on; only tests turn it off.
[ "$(id -u)" -ne 0 ] || environment+=(QTWEBENGINE_DISABLE_SANDBOX=1)

# Stands in for the web browser, so that a page sent there opens nothing.
mkdir "$tmp/browser"
printf '#!/bin/sh\necho "$@" >>"%s"\n' "$tmp/browser/opened" >"$tmp/browser/xdg-open"
chmod +x "$tmp/browser/xdg-open"

# The pages the engine's remote debugging server lists, on one line.
pages() {
    local line length=0
    { exec 3<>"/dev/tcp/127.0.0.1/$port"; } 2>/dev/null || return 0
    printf 'GET /json/list HTTP/1.1\r\nHost: 127.0.0.1:%s\r\n\r\n' "$port" >&3
    while IFS= read -r -t 5 line <&3 && [ "$line" != $'\r' ]; do
        [[ ! $line =~ ^Content-Length:\ *([0-9]+) ]] || length=${BASH_REMATCH[1]}
    done
    [ "$length" -eq 0 ] || timeout 5 head -c "$length" <&3 | tr -d '\n' || true
    exec 3<&-
}
# Waits up to 30 seconds until the engine's error page for abs.html is listed (`listed` yes), or
# until it is not (no): a page whose process ended is not.
error_page_listed() {
    local listed=$1 until=$((SECONDS + 30)) now
    local page='"title": *"langdoc.example.org", *"type": *"page", *"url": *"https://langdoc.example.org/api/math/abs.html"'
    while [ $SECONDS -lt $until ]; do
        now=no
        [[ ! $(pages) =~ $page ]] || now=yes
        [ "$now" != "$listed" ] || return 0
        sleep 0.1
    done
    return 1
}
# The pages' processes: the engine's helpers below its zygotes, which start no process themselves.
page_processes() {
    local parent=$1 level=$2 child
    for child in $(pgrep -P "$parent" -f QtWebEngineProcess); do
        if pgrep -P "$child" >/dev/null; then
            page_processes "$child" $((level + 1))
        elif [ "$level" -ge 2 ]; then
            echo "$child"
        fi
    done
}
# Waits up to 10 seconds for standard error to hold a line matching `pattern`.
said() {
    local pattern=$1
    for _ in $(seq 100); do
        grep -aqE "$pattern" "$tmp/stderr" && return 0
        sleep 0.1
    done
    return 1
}

env "${environment[@]}" PATH="$tmp/browser:$PATH" "$program" "${arguments[@]}" 2>"$tmp/stderr" &
pid=$!
main=$(main_window "$pid")
[ -n "$main" ] || fail "no main window"
choose_first_result "$main" abs
viewer=$(viewer_window "$pid" "$main" "$tmp/browser/opened")
[ -n "$viewer" ] || fail "no viewer window with web engine helpers"
said "DevTools listening on ws://127.0.0.1:$port/" || fail "no debugging server on port $port"
error_page_listed yes || fail "no error page: $(pages)"

# The page's process killed, Escape loads the page again in a fresh one.
killed=$(page_processes "$pid" 1)
[ -n "$killed" ] || fail "no page process found"
kill -KILL $killed
said '^quorl.viewer: the page stopped' || fail "the page did not stop"
error_page_listed no || fail "the page whose process was killed is still listed: $(pages)"
xdotool windowfocus --sync "$viewer"
xdotool key Escape
error_page_listed yes || fail "no error page after the page's process was killed: $(pages)"

quit_with_ctrl_q "$main" "$pid" || fail "still running after Ctrl+Q"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "exit code $status"

grep -aq "DevTools listening on ws://127.0.0.1:$port/" "$tmp/stderr" || fail "the user's engine flags did not count"
report=$(grep -aE '^qt\.webenginecontext|GL Type|Init Parameters' "$tmp/stderr" || true)
engine=$(grep -aE '^\[[0-9:/.]+:(VERBOSE[0-9]*|INFO|WARNING|ERROR):' "$tmp/stderr" || true)
console=$(grep -aE '^js: ' "$tmp/stderr" || true)
case $case in
    quiet | quiet-variable)
        [ -z "$report" ] || fail "standard error holds the engine's report"
        [ -z "$engine" ] || fail "standard error holds the engine's log lines"
        [ -z "$console" ] || fail "standard error holds console lines"
        ;;
    asked)
        [[ $report == *qt.webenginecontext* && $report == *'Init Parameters'* ]] ||
            fail "standard error does not hold the engine's report asked for"
        ;;
    log-asked | log-asked-variable)
        [[ $engine == *'handshake failed'* ]] || fail "standard error does not hold the engine's log lines asked for"
        ;;
    console-asked)
        [ -n "$console" ] || fail "standard error does not hold the console lines asked for"
        ;;
esac
echo "standard error:"
cat "$tmp/stderr"
