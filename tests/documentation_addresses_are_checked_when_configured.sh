#!/usr/bin/env bash
# A documentation address that the program cannot open stops the configuration with a message that
# names the setting, what it was given and an example of each accepted form; a local folder that is
# not there is warned of and the configuration goes on; web addresses and existing folders pass
# without a word. The check runs alone (cmake -P) for each case, and once in the project itself.
# Usage: documentation_addresses_are_checked_when_configured.sh CMAKE SOURCE_DIR
set -uo pipefail
cmake=$1
source=$2
check=$source/cmake/DocumentationAddresses.cmake
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/my docs/mbs" "$tmp/café"
failed=0
fail() {
    echo "FAIL ($setting=\"$value\"): $*"
    echo "$out" | sed 's/^/    /'
    failed=1
}

# Runs the check on one setting; leaves its exit status in $status and what it printed in $out,
# and in $flat with CMake's line breaks undone.
run() {
    setting=$1
    value=$2
    status=0
    out=$("$cmake" "-D$setting=$value" -P "$check" 2>&1) || status=$?
    flat=$(tr -s ' \n' ' ' <<<"$out")
}

stops() {
    run "$@"
    [ "$status" -ne 0 ] || fail "accepted"
    [[ $flat == *"$setting is \"$value\""* ]] || fail "does not name the setting and its value"
    [[ $out == *"$setting=https://"* ]] || fail "shows no web address"
    [[ $out == *"$setting=file:///"* ]] || fail "shows no folder address"
}
stops QUORL_MBSDOC docs/mbs
stops QUORL_LANGDOC ""
stops QUORL_EINDOC ftp://x
stops QUORL_LANGDOC /home/me/docs
stops QUORL_LANGDOC https://
stops QUORL_MBSDOC file://home/me/docs
stops QUORL_EINDOC "file://$tmp/my docs"

warns() {
    local folder=$3
    run "$1" "$2"
    [ "$status" -eq 0 ] || fail "exit status $status"
    [[ $out == *Warning* ]] || fail "no warning"
    [[ $flat == *"$setting is the folder $folder,"* ]] || fail "does not name the folder $folder"
}
warns QUORL_EINDOC "file://$tmp/no%20such%20folder" "$tmp/no such folder"
warns QUORL_MBSDOC "file://$tmp/caf%C3%A8" "$tmp/cafè"

passes() {
    run "$@"
    [ "$status" -eq 0 ] || fail "exit status $status"
    [ -z "$out" ] || fail "printed something"
}
passes QUORL_LANGDOC https://docs.example.net
passes QUORL_LANGDOC http://localhost:8080/vava/docs
passes QUORL_MBSDOC "file://$tmp/my%20docs/mbs"
passes QUORL_EINDOC "file://$tmp/caf%C3%A9"

# The project's own configuration runs the check, and stops there.
setting=QUORL_MBSDOC
value=docs/mbs
status=0
out=$("$cmake" -S "$source" -B "$tmp/build" -G Ninja "-D$setting=$value" 2>&1) || status=$?
[ "$status" -ne 0 ] || fail "the project's configuration accepted it"
[[ $(tr -s ' \n' ' ' <<<"$out") == *"$setting is \"$value\""* ]] ||
    fail "the project's configuration does not say why it stopped"

exit $failed
