#!/usr/bin/env bash
# Installs what building and running quorl need on Debian 12; with --tests, also what the test
# suite needs.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-webengine-dev qt6-qpa-plugins qt6-wayland libgl-dev fonts-dejavu-core
    xdg-utils
)
if [ "${1:-}" = "--tests" ]; then
    packages+=(
        clang libclang-rt-14-dev
        xvfb xauth xdotool openbox x11-utils
        desktop-file-utils
    )
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
