#!/usr/bin/env bash
# with_xvfb.sh SCRIPT: runs an end-to-end test script on an X server of its
# own. Unlike xvfb-run -a, the server is asked to answer before the script
# starts, and one that lost its display number to another server started at
# the same moment is replaced (start_xvfb).
source "$(dirname "$0")/lib.sh"

log=$(mktemp)
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -f "$log"' EXIT
start_xvfb "$log"
bash "$1"
