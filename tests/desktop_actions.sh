# What the tests that drive the real program on an X server do to it, as a user would. Sourced.

# Makes a scratch folder, `tmp`, and sets `pid`, where the caller keeps the program's process id,
# to nothing; on exit the program is ended if `pid` still names it, and the folder removed.
scratch_folder() {
    tmp=$(mktemp -d)
    pid=
    trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -rf "$tmp"' EXIT
}

# Waits up to 30 seconds for the main window of the program with process id `pid` to show, and
# prints its id; prints nothing when none shows. xdotool's whole output is read: a reader that
# stopped at the first line could end it early, failing the pipeline under pipefail.
main_window() {
    local pid=$1 windows
    windows=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" --name '^Zandrel$' 2>/dev/null) || true
    echo "${windows%%$'\n'*}"
}

# Types `text` into the main window's search field, which has the keyboard focus at start, and
# clicks the first row of the results: 32 pixels below the top of the content area, which starts
# under the menu bar (what the window has above its 344 pixels of content). Sets `typed_from` to
# the time, in microseconds, at which the first letter was sent.
choose_first_result() {
    local window=$1 text=$2 height
    height=$(xdotool getwindowgeometry "$window" | awk -F'[ x]+' '/Geometry/ { print $4 }')
    xdotool windowfocus --sync "$window"
    typed_from=${EPOCHREALTIME/[.,]/}
    xdotool type --delay 20 "$text"
    xdotool mousemove --window "$window" 60 $((height - 344 + 32 + 8)) click 1
}

# Waits up to 30 seconds for the program with process id `pid` to show its viewer, the window of
# 628x774 that is not `main`, with the web engine's helpers running, and prints the viewer's id.
# Prints nothing when that does not come, nor when the program ends first or the file `browser`,
# where a stand-in browser writes, gets an address.
viewer_window() {
    local pid=$1 main=$2 browser=${3:-} window
    for _ in $(seq 300); do
        kill -0 "$pid" 2>/dev/null || return 0
        [ -z "$browser" ] || [ ! -s "$browser" ] || return 0
        for window in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
            [ "$window" != "$main" ] || continue
            if [[ $(xdotool getwindowgeometry "$window" 2>/dev/null) == *'Geometry: 628x774'* ]] &&
                pgrep -P "$pid" -f QtWebEngineProcess >/dev/null; then
                echo "$window"
                return 0
            fi
        done
        sleep 0.1
    done
}

# Presses Ctrl+Q in the window, then waits up to ten seconds for the process to end; fails if it
# does not.
quit_with_ctrl_q() {
    local window=$1 pid=$2
    xdotool windowfocus --sync "$window"
    xdotool key ctrl+q
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}
