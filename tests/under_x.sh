#!/usr/bin/env bash
# Runs a command on its own virtual X server, as a person's desktop would show it.
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
