#!/usr/bin/env bash
# Builds and runs the benchmarks on a real X server and prints each measurement beside its
# yardstick. On demand only: nothing here is part of the test suite.
#   QUORL_BENCH_RUNS   alternating pairs per measurement of whole programs (default 10)
set -euo pipefail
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
    export QUORL_BENCH_BUILT=1
fi
if [ -z "${DISPLAY:-}" ]; then
    # Under a window manager, as a desktop stacks and focuses the windows.
    exec tests/under_wm.sh "$0" "$@"
fi
# Chromium refuses to start as root with its sandbox on.
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
runs=${QUORL_BENCH_RUNS:-10}
bin=$build/bin
page=$PWD/tests/fixtures/page.html
einhugurPage=$PWD/$build/bench/eindoc/Data/JSONDocument.html # the same page, as "JSONDocument"
absPage=$PWD/$build/bench/langdoc/api/math/abs.html           # and as "Abs"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quorl-bench.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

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

echo "== Memory over a long scripted run (resident KiB; should not keep growing)"
$bin/soak 4000 "$page" "$PWD/tests/fixtures/other.html" 2>/dev/null | grep rss_kib
