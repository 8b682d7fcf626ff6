#!/usr/bin/env bash
# Configures and builds into the folder given (default: build), passing further arguments to CMake.
# With QUORL_TARGETS set (e.g. "quorl quorlviewer"), builds only those targets and what they need.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
targets=()
for target in ${QUORL_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$dir" --parallel "${targets[@]}"
