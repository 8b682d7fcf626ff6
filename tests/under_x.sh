#!/usr/bin/env bash
# Runs a command on its own virtual X server, as a person's desktop would show it.
exec "$(dirname "$0")/virtual_x.sh" 1280x1024x24 "$@"
