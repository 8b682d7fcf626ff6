#!/usr/bin/env bash
# A documentation address that the program cannot open stops the configuration with a message that
# names the setting, what it was given, what is wrong with it where the form is right, and an
# example of each accepted form; a local folder that is not there, or that the user configuring may
# not read, is warned of and the configuration goes on; web addresses and readable folders pass
# without a word. The check runs alone (cmake -P) for each case, and once in the project itself.
# Usage: documentation_addresses_are_checked_when_configured.sh CMAKE SOURCE_DIR
set -uo pipefail
cmake=$1
source=$2
check=$source/cmake/DocumentationAddresses.cmake
tmp=$(mktemp -d)
# The locked folders below are opened first, so that a user other than root can remove them.
trap 'chmod -R u+rwx "$tmp"; rm -rf "$tmp"' EXIT
mkdir -p "$tmp/my docs/mbs" "$tmp/café" "$tmp/shut/pages"
: > "$tmp/page.html"
failed=0
fail() {
    echo "FAIL ($setting=\"$value\"): $*"
    echo "$out" | sed 's/^/    /'
    failed=1
}

# Runs the check on one setting, through the command in `runner` if any; leaves its exit status in
# $status and what it printed in $out, and in $flat with CMake's line breaks undone.
runner=()
run() {
    setting=$1
    value=$2
    status=0
    out=$("${runner[@]}" "$cmake" "-D$setting=$value" -P "$check" 2>&1) || status=$?
    flat=$(tr -s ' \n' ' ' <<<"$out")
}

# The third argument, if any, is what the message says is wrong.
stops() {
    run "$1" "$2"
    [ "$status" -ne 0 ] || fail "accepted"
    [[ $flat == *"$setting is \"$value\""* ]] || fail "does not name the setting and its value"
    [[ $flat == *"${3:-}"* ]] || fail "does not say: $3"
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
stops QUORL_LANGDOC https://127.0.0.1:99999 'its port "99999" is not a number from 1 to 65535'
stops QUORL_MBSDOC https://host:abc 'its port "abc" is not a number from 1 to 65535'
stops QUORL_LANGDOC https://127.0.0.1:5252/docs?lang=en 'a query ("?...") or a fragment ("#...")'
stops QUORL_EINDOC https://127.0.0.1:5252/ein#x 'a query ("?...") or a fragment ("#...")'
stops QUORL_EINDOC "file://$tmp/my%20docs?x" 'a query ("?...") or a fragment ("#...")'
stops QUORL_EINDOC "file://$tmp/page.html" "$tmp/page.html is not a folder"
stops QUORL_MBSDOC https://:8080/docs "it names no host"
stops QUORL_MBSDOC https://docs..example.net '"docs..example.net" is not a host name'

warns() {
    local folder=$3
    run "$1" "$2"
    [ "$status" -eq 0 ] || fail "exit status $status"
    [[ $out == *Warning* ]] || fail "no warning"
    [[ $flat == *"$setting is the folder $folder,"* ]] || fail "does not name the folder $folder"
}
warns QUORL_EINDOC "file://$tmp/no%20such%20folder" "$tmp/no such folder"
warns QUORL_MBSDOC "file://$tmp/caf%C3%A8" "$tmp/cafè"

# A folder the user configuring may not read, or may not reach, is warned of by name. Root reads
# every folder, so as root the check runs as another user, who is let into the scratch folder.
if [ "$(id -u)" -eq 0 ]; then
    runner=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    chmod 755 "$tmp"
fi
cp "$check" "$tmp/check.cmake"
check=$tmp/check.cmake
mkdir -m 0 "$tmp/locked"
chmod 0 "$tmp/shut"
unreadable() {
    local folder=$3 above=${4:-}
    run "$1" "$2"
    [ "$status" -eq 0 ] || fail "exit status $status"
    [[ $out == *Warning* ]] || fail "no warning"
    [[ $flat == *"$setting is the folder $folder, which you may not read"* ]] ||
        fail "does not say that the folder $folder may not be read"
    [ -z "$above" ] || [[ $flat == *"you may not enter the folder $above above it"* ]] ||
        fail "does not name the folder $above"
}
if "${runner[@]}" test -r "$check"; then
    unreadable QUORL_LANGDOC "file://$tmp/locked" "$tmp/locked"
    unreadable QUORL_MBSDOC "file://$tmp/shut/pages" "$tmp/shut/pages" "$tmp/shut"
else
    echo "unreadable folders not tried: user $("${runner[@]}" id -u) cannot reach $tmp"
fi
runner=()
check=$source/cmake/DocumentationAddresses.cmake

passes() {
    run "$@"
    [ "$status" -eq 0 ] || fail "exit status $status"
    [ -z "$out" ] || fail "printed something"
}
passes QUORL_LANGDOC https://docs.example.net
passes QUORL_LANGDOC http://localhost:8080/vava/docs
passes QUORL_MBSDOC "file://$tmp/my%20docs/mbs"
passes QUORL_EINDOC "file://$tmp/caf%C3%A9"
passes QUORL_EINDOC "file://$tmp/café/"
passes QUORL_LANGDOC https://docs.example.net/vava/
passes QUORL_LANGDOC "https://[::1]:8080/docs"
passes QUORL_MBSDOC https://bücher.example/docs

# The project's own configuration runs the check, and stops there.
setting=QUORL_MBSDOC
value=docs/mbs
status=0
out=$("$cmake" -S "$source" -B "$tmp/build" -G Ninja "-D$setting=$value" 2>&1) || status=$?
[ "$status" -ne 0 ] || fail "the project's configuration accepted it"
[[ $(tr -s ' \n' ' ' <<<"$out") == *"$setting is \"$value\""* ]] ||
    fail "the project's configuration does not say why it stopped"

exit $failed
