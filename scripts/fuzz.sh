#!/usr/bin/env bash
# Builds the search fuzzer with clang, in the sanitizer build, and runs it for the given number of
# seconds (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
CC=clang CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUORL_SANITIZE=ON -DQUORL_FUZZ=ON
cmake --build build-sanitize --target search_fuzzer --parallel
mkdir -p build-sanitize/corpus
build-sanitize/bin/search_fuzzer -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 build-sanitize/corpus
