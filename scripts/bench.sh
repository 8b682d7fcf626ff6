#!/usr/bin/env bash
# Builds and runs the benchmarks on a real X server and prints each measurement beside its
# yardstick. On demand only: nothing here is part of the test suite.
# Usage: scripts/bench.sh [--before DIR]
#   --before DIR       a checkout of an earlier build (the one before the viewer was readied as the
#                      user types, 6ff8d16), built here in DIR/build-bench, which the typing runs
#                      alternate with; without it they run this build alone
#   QUORL_BENCH_RUNS   alternating pairs per measurement of whole programs (default 10)
#   QUORL_BENCH_WORDS  words typed by each build in the typing runs, each twice (default 20)
set -euo pipefail
before=
if [ "${1:-}" = --before ]; then
    before=$(cd "$2" && pwd)
    shift 2
fi
cd "$(dirname "$0")/.."
build=build-bench

# A local path as the path of a file:// address.
urlpath() {
    local LC_ALL=C path=$1 out="" c i
    for ((i = 0; i < ${#path}; i++)); do
        c=${path:i:1}
        case $c in
            [A-Za-z0-9/._~-]) out+=$c ;;
            *) printf -v c '%%%02X' "'$c" && out+=$c ;;
        esac
    done
    echo "$out"
}

if [ -z "${QUORL_BENCH_BUILT:-}" ]; then
    scripts/install-deps.sh --tests
    # The Einhugur and language reference pages come from the bench's own folders, which the
    # benchmarks target fills, so that the first-use and first-choice runs reach a local page through
    # the program's real lookup.
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "-DQUORL_EINDOC=file://$(urlpath "$PWD/$build/bench/eindoc")" \
        "-DQUORL_LANGDOC=file://$(urlpath "$PWD/$build/bench/langdoc")"
    cmake --build "$build" --target benchmarks
    if [ -n "$before" ]; then
        # The same addresses, so that both builds show the same pages.
        cmake -S "$before" -B "$before/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            "-DQUORL_EINDOC=file://$(urlpath "$PWD/$build/bench/eindoc")" \
            "-DQUORL_LANGDOC=file://$(urlpath "$PWD/$build/bench/langdoc")"
        cmake --build "$before/build-bench" --target quorl quorlviewer
    fi
    export QUORL_BENCH_BUILT=1
fi
if [ -z "${DISPLAY:-}" ]; then
    # Under a window manager, as a desktop stacks and focuses the windows.
    exec tests/under_wm.sh "$0" ${before:+--before "$before"} "$@"
fi
# Chromium refuses to start as root with its sandbox on.
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
runs=${QUORL_BENCH_RUNS:-10}
bin=$build/bin
page=$PWD/tests/fixtures/page.html
einhugurPage=$PWD/$build/bench/eindoc/Data/JSONDocument.html # the same page, as "JSONDocument"
absPage=$PWD/$build/bench/langdoc/api/math/abs.html           # and as "Abs"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quorl-bench.XXXXXX")
pid=
trap '[ -z "$pid" ] || kill "$pid" 2> /dev/null; rm -rf "$tmp"' EXIT

median() { LC_ALL=C sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# The median of column N of a file of pairs, with D decimals: column N FILE D
column() { awk -v n="$1" '{ print $n }' "$2" | median | awk -v d="$3" '{ printf "%." d "f", $1 }'; }
# The median of the per-pair ratios of columns Q and B.
pairRatio() { ratio "$(awk -v q="$1" -v b="$2" '{ print $q / $b }' "$3" | median)" 1; }

# Runs a bench program and leaves its report in $tmp/report. The wall-clock time is taken just
# before the program starts and passed to it, so that it counts its own start and nothing after.
launch() {
    local program=$1
    shift
    if ! QUORL_BENCH_LAUNCH_NS=${EPOCHREALTIME//[.,]/}000 "$bin/$program" "$@" > "$tmp/report" 2> "$tmp/errors"; then
        echo "$program failed:" >&2
        tail -n 5 "$tmp/errors" >&2
        exit 1
    fi
}
reported() { awk -v key="$1" '$1 == key { print $2 }' "$tmp/report"; }

# Runs quorl's program and its yardstick in alternating pairs, after one pair that warms the caches
# and is not kept. Each line of $tmp/NAME holds one pair: quorl's values of the keys, then the
# yardstick's.
pairs() {
    local name=$1 keys=$2 quorl=$3 bare=$4 i line program key
    shift 4
    : > "$tmp/$name"
    for ((i = 0; i <= runs; i++)); do
        line=""
        for program in "$quorl" "$bare"; do
            launch "$program" "$@"
            for key in $keys; do line+="$(reported "$key") "; done
        done
        if [ "$i" -gt 0 ]; then echo "$line" >> "$tmp/$name"; fi
    done
}

echo "== Link library (aims: build a few ms, rebuild under 1 ms)"
$bin/bench_library 2>&1 | grep -A1 RESULT | grep -v -- "^--" | paste - - | sed -E "s/ +/ /g"

echo "== Typing a local file for the viewer, off the GUI thread (aim: in proportion to its size, 100 ms at most at 16 MiB)"
$bin/bench_filetype 2>&1 | grep -A1 RESULT | grep -v -- "^--" | paste - - | sed -E "s/ +/ /g"

echo "== Start-up: process start to the main window's first paint, and peak memory ($runs alternating pairs, medians)"
pairs startup "first_paint_ms peak_kib" startup_quorl startup_bare
echo "quorl $(column 1 "$tmp/startup" 1) ms, bare window $(column 3 "$tmp/startup" 1) ms:" \
    "median ratio per pair $(pairRatio 1 3 "$tmp/startup") (aim 1.2)"
q_kb=$(column 2 "$tmp/startup" 0)
b_kb=$(column 4 "$tmp/startup" 0)
echo "quorl ${q_kb} KiB peak, bare window ${b_kb} KiB: ratio $(ratio "$q_kb" "$b_kb") (aim 1.2)"

echo "== First use: process start, a name typed and chosen, until its local page has loaded ($runs alternating pairs, medians)"
pairs firstuse load_ms firstuse_quorl firstuse_bare "$einhugurPage"
echo "quorl $(column 1 "$tmp/firstuse" 1) ms (web engine on first use), bare web view showing the page at start" \
    "$(column 2 "$tmp/firstuse" 1) ms: median ratio per pair $(pairRatio 1 2 "$tmp/firstuse")"

echo "== Viewer: choosing a name in a running program until its local page has loaded ($runs alternating pairs, medians)"
pairs viewer load_ms viewer_quorl viewer_bare "$page"
echo "quorl $(column 1 "$tmp/viewer" 1) ms (viewer module load included), bare web view $(column 2 "$tmp/viewer" 1) ms:" \
    "median ratio per pair $(pairRatio 1 2 "$tmp/viewer") (aim 1.3)"

# The first choice after typing, on the platform named (xcb or offscreen).
firstChoice() {
    local platform=$1 file=firstchoice-$1 k
    echo "== First choice after typing ($platform): the program starts, \"Abs\" typed a letter each 150 ms, a pause of 1.5 s," \
        "the name chosen, until its local page has loaded ($runs alternating pairs, medians)"
    QT_QPA_PLATFORM=$platform pairs "$file" "choice_ms late_ms_1 late_ms_2 late_ms_3 late_max_ms" \
        firstchoice_quorl firstchoice_bare "$absPage"
    echo "quorl $(column 1 "$tmp/$file" 1) ms, bare web view made at start $(column 6 "$tmp/$file" 1) ms:" \
        "median ratio per pair $(pairRatio 1 6 "$tmp/$file") (aim 1.2)"
    echo "letters taken up late by (ms; quorl, then the bare program):" \
        "$(for k in 2 3 4; do printf '%s ' "$(column $k "$tmp/$file" 2)"; done)/" \
        "$(for k in 7 8 9; do printf '%s ' "$(column $k "$tmp/$file" 2)"; done)(aim: none over 50 ms)"
    echo "latest letter of all runs: quorl $(awk '{ print $5 }' "$tmp/$file" | sort -n | tail -n 1) ms," \
        "bare $(awk '{ print $10 }' "$tmp/$file" | sort -n | tail -n 1) ms"
}
firstChoice xcb
firstChoice offscreen

# Typing while the viewer is readied, as a person types, through the X server (xdotool): the real
# program, with a probe preloaded that tells how late each letter was taken up, from its key's X time
# to the search field's text changing (bench/InputProbe.cpp).
. tests/desktop_actions.sh
words=${QUORL_BENCH_WORDS:-20}
langdoc=$PWD/$build/bench/langdoc
# Names of the language reference of 8 to 12 letters, each typed whole so that it is the first row;
# their pages stand in the bench's folder, so that a choice loads a local page.
mapfile -t names < <(cat catalogues/language-reference-*.tsv | grep -E $'^[A-Za-z]{8,12}\t[{]LANGDOC[}]/')
# A letter every 120 to 250 ms, with 1 to 3 pauses of 300 to 1500 ms between two letters, as xdotool
# script lines.
rhythm() {
    local word=${1,,} i gap
    local -A pause=()
    for ((i = RANDOM % 3 + 1; i > 0; i--)); do pause[$((RANDOM % (${#word} - 1) + 1))]=$((RANDOM % 1201 + 300)); done
    for ((i = 0; i < ${#word}; i++)); do
        if [ "$i" -gt 0 ]; then
            gap=${pause[$i]:-$((RANDOM % 131 + 120))}
            printf 'sleep %d.%03d\n' $((gap / 1000)) $((gap % 1000))
        fi
        echo "key ${word:i:1}"
    done
}
# Runs `program`, types the script, then (`end`) chooses the first row after `wait` ms and waits for
# its page, or presses Ctrl+Q 400 ms after the last letter and times the program's end. The probe's
# report goes to OUT.probe, with "quit MS", "rss KIB" and "engine N" (its processes then) added.
typedRun() {
    local program=$1 script=$2 end=$3 wait=$4 out=$5 window pressed
    : > "$out.probe"
    QUORL_PROBE_OUT=$out.probe LD_PRELOAD=$PWD/$build/bench/inputprobe.so "$program" > /dev/null 2> "$out.err" &
    pid=$!
    window=$(main_window "$pid")
    [ -n "$window" ] || { echo "no main window:" >&2; tail -n 5 "$out.err" >&2; exit 1; }
    xdotool windowfocus --sync "$window"
    xdotool "$script"
    if [ "$end" = choice ]; then
        sleep "$(printf '%d.%03d' $((wait / 1000)) $((wait % 1000)))"
        click_first_result "$window"
        for _ in $(seq 600); do
            ! grep -q '^choice' "$out.probe" || break
            sleep 0.05
        done
        grep -q '^choice' "$out.probe" || { echo "no page shown:" >&2; tail -n 5 "$out.err" >&2; exit 1; }
        quit_with_ctrl_q "$window" "$pid" || kill "$pid"
    else
        sleep 0.4
        echo "rss $(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")" >> "$out.probe"
        echo "engine $(pgrep -c -P "$pid" -f 'QtWebEngineProcess --type' || true)" >> "$out.probe"
        pressed=${EPOCHREALTIME/[.,]/}
        xdotool key ctrl+q
        for _ in $(seq 2000); do
            kill -0 "$pid" 2> /dev/null || break
            sleep 0.005
        done
        echo "quit $(((${EPOCHREALTIME/[.,]/} - pressed) / 1000))" >> "$out.probe"
        kill "$pid" 2> /dev/null || true
    fi
    wait "$pid" 2> /dev/null || true
    pid=
}
# Median, 90th percentile and maximum of the numbers on standard input, and how many are over 50.
spread() {
    LC_ALL=C sort -n | awk '{ v[NR] = $1; over += $1 > 50 } END {
        if (NR == 0) { print "none"; exit }
        p = int(NR * 0.9 + 0.999); printf "%.1f %.1f %.1f (%d of %d over 50 ms)", \
            (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, v[p], v[NR], over, NR }'
}
# The longest time the program's thread was away from its event loop while letters came (its own work
# on a letter included), per run.
longestStall() {
    awk '/^late/ { typing = 1 } /^press/ { typing = 0 } typing && /^stall/ && $2 > m { m = $2 } END { print m + 0 }' "$1"
}
builds=(this)
[ -z "$before" ] || builds+=(before)
echo "== Typing while the viewer is readied: $words words of 8-12 letters typed through the X server (xdotool)," \
    "120-250 ms apart with 1-3 pauses of 300-1500 ms, then a choice after 0.3-1.5 s; and the same words ended" \
    "by Ctrl+Q 0.4 s after the last letter (${builds[*]}; alternating, the same rhythm for each)"
mkdir -p "$tmp/typing"
for ((i = 0; i < words; i++)); do
    entry=${names[RANDOM % ${#names[@]}]}
    page=${entry#*$'\t'}
    mkdir -p "$(dirname "$langdoc/${page#\{LANGDOC\}/}")"
    cp tests/fixtures/page.html "$langdoc/${page#\{LANGDOC\}/}"
    rhythm "${entry%%$'\t'*}" > "$tmp/typing/script-$i"
    wait=$((RANDOM % 1201 + 300))
    for end in choice quit; do
        for name in "${builds[@]}"; do
            program=$PWD/$bin/quorl
            [ "$name" = this ] || program=$before/build-bench/bin/quorl
            typedRun "$program" "$tmp/typing/script-$i" "$end" "$wait" "$tmp/typing/$name-$end-$i"
        done
    done
done
for name in "${builds[@]}"; do
    echo "$name: letters taken up after (ms; median, p90, max): $(cat "$tmp/typing/$name"-*.probe |
        awk '/^late/ { print $2 }' | spread) (aim: none over 50 ms)"
    echo "$name: longest time the program's thread was busy while letters came, per run (ms; median, p90, max):" \
        "$(for f in "$tmp/typing/$name"-*.probe; do longestStall "$f"; done | spread | sed 's/ (.*//')"
    echo "$name: first choice, from the click to its page loaded (ms; median, p90, max):" \
        "$(cat "$tmp/typing/$name"-choice-*.probe | awk '/^choice/ { print $2 }' | spread | sed 's/ (.*//')"
    echo "$name: Ctrl+Q 0.4 s after the last letter to the program's end (ms; median, p90, max):" \
        "$(cat "$tmp/typing/$name"-quit-*.probe | awk '/^quit/ { print $2 }' | spread | sed 's/ (.*//')" \
        "(aim: within 300 ms)"
    echo "$name: after typing, before any choice: resident $(cat "$tmp/typing/$name"-quit-*.probe |
        awk '/^rss/ { print $2 }' | median) KiB (median); runs with web engine processes:" \
        "$(cat "$tmp/typing/$name"-quit-*.probe | awk '/^engine/ && $2 > 0 { n++ } END { print n + 0 }') of $words"
done

echo "== Memory over a long scripted run (resident KiB; should not keep growing)"
$bin/soak 4000 "$page" "$PWD/tests/fixtures/other.html" 2>/dev/null | grep rss_kib
