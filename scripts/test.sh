#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice: built with GCC as
# users build it, in build-test/, and built with clang under AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer, in build-sanitize/; then fuzzes the search for a
# bounded time there. Exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests

# The tests expect the default documentation addresses, whatever these folders were configured
# with before: dropping the kept ones lets CMakeLists.txt's defaults apply again. build/, where
# scripts/run.sh keeps the user's addresses, is never touched.
defaults=(-UQUORL_LANGDOC -UQUORL_MBSDOC -UQUORL_EINDOC)

CC=gcc CXX=g++ scripts/build.sh build-test "${defaults[@]}"
(cd build-test && ctest --output-on-failure --parallel "$(nproc)")

CC=clang CXX=clang++ scripts/build.sh build-sanitize -DQUORL_SANITIZE=ON -DQUORL_FUZZ=ON "${defaults[@]}"
(cd build-sanitize && ctest --output-on-failure --parallel "$(nproc)")

scripts/fuzz.sh "${QUORL_FUZZ_SECONDS:-60}"
