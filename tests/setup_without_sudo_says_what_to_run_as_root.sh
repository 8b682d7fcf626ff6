#!/usr/bin/env bash
# scripts/install-deps.sh run by a user who is not root, on a machine without sudo, names the
# missing packages and the command to run as root, and fails without running apt-get. With sudo, or
# as root, it installs them. The commands that tell users and packages apart are stand-ins on a
# PATH of the test's own, so nothing is installed and the user running the test does not matter.
# Usage: setup_without_sudo_says_what_to_run_as_root.sh PATH/TO/install-deps.sh
set -euo pipefail
script=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() {
    echo "FAIL ($scenario): $*"
    failed=1
}

# Every other command of the caller's PATH, so that the machine's own sudo, if any, is out of reach.
tools=$tmp/tools
mkdir "$tools"
declare -A seen=([sudo]=1 [dpkg-query]=1 [id]=1 [apt-get]=1)
targets=()
IFS=: read -ra dirs <<<"$PATH"
for dir in "${dirs[@]}"; do
    for tool in "$dir"/*; do
        name=${tool##*/}
        if [ -z "${seen[$name]:-}" ] && [ -f "$tool" ] && [ -x "$tool" ]; then
            seen[$name]=1
            targets+=("$tool")
        fi
    done
done
ln -s -t "$tools" "${targets[@]}"

# A dpkg-query that knows every package but xdotool, an id of the given user, an apt-get that
# records its arguments and, when asked for, a sudo that records and runs its command.
# Usage: stand_ins UID WITH_SUDO
stand_ins() {
    local bin=$tmp/bin
    rm -rf "$bin" "$tmp/ran"
    mkdir "$bin"
    cat >"$bin/dpkg-query" <<'EOF'
#!/bin/sh
for package; do :; done
if [ "$package" = xdotool ]; then
    echo "dpkg-query: no packages found matching $package" >&2
    exit 1
fi
printf 'install ok installed'
EOF
    printf '#!/bin/sh\necho %s\n' "$1" >"$bin/id"
    printf '#!/bin/sh\necho "apt-get $*" >>"%s"\n' "$tmp/ran" >"$bin/apt-get"
    if [ "$2" = yes ]; then
        printf '#!/bin/sh\necho sudo >>"%s"\nexec "$@"\n' "$tmp/ran" >"$bin/sudo"
    fi
    chmod +x "$bin"/*
}

# Runs the script on the test's own PATH; leaves its exit status in $status, what it printed in
# $out, and what it ran in $ran.
run() {
    status=0
    out=$(PATH=$tmp/bin:$tools "$script" "$@" 2>&1) || status=$?
    ran=$(cat "$tmp/ran" 2>/dev/null || true)
}

scenario="not root, no sudo, xdotool missing"
stand_ins 1000 no
run --tests
echo "$scenario: exit $status"
echo "$out"
[ "$status" -ne 0 ] || fail "exit status 0"
[ "$status" -ne 127 ] || fail "exit status 127, as from a command not found"
[[ $out == *xdotool* ]] || fail "the missing package is not named"
[[ $out == *"apt-get install -y xdotool"* ]] || fail "no command to run"
[[ $out == *root* ]] || fail "does not say the command is for root"
[[ $out != *qt6-base-dev* ]] || fail "names an installed package"
[[ $out != *"command not found"* ]] || fail "a command was not found"
[ -z "$ran" ] || fail "ran: $ran"

scenario="not root, no sudo, nothing missing"
stand_ins 1000 no
run
[ "$status" -eq 0 ] || fail "exit status $status: $out"
[ -z "$out" ] || fail "printed: $out"
[ -z "$ran" ] || fail "ran: $ran"

scenario="not root, with sudo"
stand_ins 1000 yes
run --tests
[ "$status" -eq 0 ] || fail "exit status $status: $out"
[ "$ran" = "sudo
apt-get update
sudo
apt-get install -y xdotool" ] || fail "ran: $ran"

scenario="root, no sudo"
stand_ins 0 no
run --tests
[ "$status" -eq 0 ] || fail "exit status $status: $out"
[ "$ran" = "apt-get update
apt-get install -y xdotool" ] || fail "ran: $ran"

exit $failed
