#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice: built with GCC as
# users build it, and built with clang under AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer; then fuzzes the search for a bounded time. Exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests

CC=gcc CXX=g++ scripts/build.sh build
(cd build && ctest --output-on-failure --parallel "$(nproc)")

CC=clang CXX=clang++ scripts/build.sh build-sanitize -DQUORL_SANITIZE=ON -DQUORL_FUZZ=ON
(cd build-sanitize && ctest --output-on-failure --parallel "$(nproc)")

scripts/fuzz.sh "${QUORL_FUZZ_SECONDS:-60}"
