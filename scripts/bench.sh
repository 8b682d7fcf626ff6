#!/usr/bin/env bash
# Builds and runs the benchmarks on a real X server and prints each measurement beside its
# yardstick. On demand only: nothing here is part of the test suite.
#   QUORL_BENCH_RUNS   runs per start-up and viewer measurement (default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ]; then
    scripts/install-deps.sh --tests
    scripts/build.sh build
    cmake --build build --target benchmarks
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
# Chromium refuses to start as root with its sandbox on.
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
runs=${QUORL_BENCH_RUNS:-10}
page=$PWD/tests/fixtures/page.html
bin=build/bin

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "== Link library (aims: build a few ms, rebuild under 1 ms)"
$bin/bench_library 2>&1 | grep -A1 RESULT | grep -v -- "^--" | paste - - | sed -E "s/ +/ /g"

echo "== Start-up: process start to main window painted, and peak memory ($runs runs, medians)"
for program in startup_quorl startup_bare; do
    : > "/tmp/quorl-bench-$program"
    for _ in $(seq "$runs"); do
        start=$(date +%s%N)
        peak=$($bin/$program | awk '/peak_kib/ { print $2 }')
        echo "$(( ($(date +%s%N) - start) / 1000000 )) $peak" >> "/tmp/quorl-bench-$program"
    done
done
q_ms=$(cut -d' ' -f1 /tmp/quorl-bench-startup_quorl | median); b_ms=$(cut -d' ' -f1 /tmp/quorl-bench-startup_bare | median)
q_kb=$(cut -d' ' -f2 /tmp/quorl-bench-startup_quorl | median); b_kb=$(cut -d' ' -f2 /tmp/quorl-bench-startup_bare | median)
echo "quorl ${q_ms} ms, bare window ${b_ms} ms: ratio $(ratio "$q_ms" "$b_ms") (aim 1.2)"
echo "quorl ${q_kb} KiB peak, bare window ${b_kb} KiB: ratio $(ratio "$q_kb" "$b_kb") (aim 1.2)"

echo "== Viewer: choosing a name until its local page has loaded ($runs runs, medians)"
for program in viewer_quorl viewer_bare; do
    for _ in $(seq "$runs"); do $bin/$program "$page" 2>/dev/null | awk '/load_ms/ { print $2 }'; done > "/tmp/quorl-bench-$program"
done
q=$(median < /tmp/quorl-bench-viewer_quorl); b=$(median < /tmp/quorl-bench-viewer_bare)
echo "quorl ${q} ms (viewer module load included), bare web view ${b} ms: ratio $(ratio "$q" "$b") (aim 1.3)"

echo "== Memory over a long scripted run (resident KiB; should not keep growing)"
$bin/soak 4000 "$page" "$PWD/tests/fixtures/other.html" 2>/dev/null | grep rss_kib
