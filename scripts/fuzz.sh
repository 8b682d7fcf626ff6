#!/usr/bin/env bash
# Builds the fuzzers with clang, in the sanitizer build, and runs them for the given number of
# seconds in all (default 60): the search, then the typing of local files.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
typing=$((seconds / 2))
CC=clang CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUORL_SANITIZE=ON -DQUORL_FUZZ=ON
cmake --build build-sanitize --target search_fuzzer filetype_fuzzer --parallel
mkdir -p build-sanitize/corpus build-sanitize/corpus-filetype
build-sanitize/bin/search_fuzzer -max_total_time="$((seconds - typing))" -max_len=4096 -print_final_stats=1 \
    build-sanitize/corpus
# Pages up to 1 MiB. Typing one takes milliseconds; one that takes 10 s, as work in the square of a
# page's size does at that size, fails the run.
build-sanitize/bin/filetype_fuzzer -max_total_time="$typing" -max_len=1048576 -timeout=10 -print_final_stats=1 \
    build-sanitize/corpus-filetype tests/fuzz/filetype-seeds
