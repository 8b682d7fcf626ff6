#!/usr/bin/env bash
# Installs what is missing, builds quorl and starts it. The documentation addresses QUORL_LANGDOC,
# QUORL_MBSDOC and QUORL_EINDOC, those set in the environment, go to the build, which keeps them in
# build/ for later builds until given again, and checks them. Only the program and its viewer module
# are built; scripts/test.sh builds and tests in folders of its own, with the default addresses.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
settings=()
for address in QUORL_LANGDOC QUORL_MBSDOC QUORL_EINDOC; do
    [ -z "${!address+set}" ] || settings+=("-D$address=${!address}")
done
# Only warnings and errors of the configuration are shown, so that those on the addresses stand out.
QUORL_TARGETS="quorl quorlviewer" scripts/build.sh build --log-level=NOTICE "${settings[@]}"
# Where the names' pages are looked for, also when the addresses come from an earlier build.
echo "Documentation addresses, kept in build/:"
sed -n 's/^\(QUORL_[A-Z]*DOC\):STRING=/  \1=/p' build/CMakeCache.txt
exec build/bin/quorl "$@"
