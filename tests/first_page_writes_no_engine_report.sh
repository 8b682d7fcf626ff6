#!/usr/bin/env bash
# The web engine reports its set-up on standard error when the first page starts it (category
# qt.webenginecontext: the GL type, its init parameters and more). The program leaves that report
# out, unless the user asks for it with QT_LOGGING_RULES.
# Usage: first_page_writes_no_engine_report.sh PATH/TO/quorl CASE
#   CASE: quiet   no logging rules set: standard error holds no line of the report
#         asked   QT_LOGGING_RULES=qt.webenginecontext.info=true: it holds the report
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

environment=(-u QT_LOGGING_RULES -u QT_LOGGING_CONF)
case $case in
    quiet) ;;
    asked) environment+=(QT_LOGGING_RULES=qt.webenginecontext.info=true) ;;
    *)
        echo "unknown case '$case'"
        exit 2
        ;;
esac
# Chromium refuses to run as root with its sandbox on; only tests turn it off.
[ "$(id -u)" -ne 0 ] || environment+=(QTWEBENGINE_DISABLE_SANDBOX=1)

# Stands in for the web browser, so that a page sent there opens nothing.
mkdir "$tmp/browser"
printf '#!/bin/sh\necho "$@" >>"%s"\n' "$tmp/browser/opened" >"$tmp/browser/xdg-open"
chmod +x "$tmp/browser/xdg-open"

env "${environment[@]}" PATH="$tmp/browser:$PATH" "$program" 2>"$tmp/stderr" &
pid=$!
main=$(main_window "$pid")
[ -n "$main" ] || fail "no main window"
choose_first_result "$main" abs
# The engine writes its report as it starts, before its helpers run.
viewer=$(viewer_window "$pid" "$main" "$tmp/browser/opened")
[ -n "$viewer" ] || fail "no viewer window with web engine helpers"
quit_with_ctrl_q "$main" "$pid" || fail "still running after Ctrl+Q"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "exit code $status"

report=$(grep -E '^qt\.webenginecontext|GL Type|Init Parameters' "$tmp/stderr" || true)
if [ "$case" = quiet ]; then
    [ -z "$report" ] || fail "standard error holds the engine's report"
else
    [[ $report == *qt.webenginecontext* && $report == *'Init Parameters'* ]] ||
        fail "standard error does not hold the engine's report asked for"
fi
echo "standard error:"
cat "$tmp/stderr"
