#!/usr/bin/env bash
# The one way the tests, scripts and benchmarks start an X server of their
# own: an Xvfb on a display number it picks itself (-displayfd), so servers
# started side by side never share one, asked to answer before it is used.
# Two servers started at the same moment can still trip over one number; a
# server that does not answer is replaced. -noreset keeps what clients set up
# on the server (keyboards added as masters) when the last of them leaves.
#
# Sourced: start_xvfb LOGFILE [SCREEN] starts one (SCREEN default
# 1024x768x24), exports DISPLAY, unsets WAYLAND_DISPLAY and sets xvfb_pid;
# the caller kills it. Returns 1, with the server's log on stderr, when none
# would start.
#
# Run: xvfb.sh [SCREEN] starts one the same way, prints its display (":N")
# once it answers, and keeps it until this script is sent TERM or its parent
# dies. For programs that want a server without a shell of their own.

# start_xvfb LOGFILE [SCREEN]
start_xvfb() {
  local log=$1 screen=${2:-1024x768x24} numberFile attempt display
  numberFile=$(mktemp)
  for attempt in 1 2 3; do
    : >"$numberFile"
    # The server goes when the shell that started it goes, even if that
    # shell is killed before it can stop it.
    setpriv --pdeathsig KILL Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$numberFile" 2>"$log" &
    xvfb_pid=$!
    if xvfb_wait 100 test -s "$numberFile"; then
      display=":$(head -1 "$numberFile")"
      if DISPLAY=$display xvfb_wait 50 xdpyinfo; then
        export DISPLAY=$display
        unset WAYLAND_DISPLAY
        rm -f "$numberFile"
        return 0
      fi
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  done
  rm -f "$numberFile"
  xvfb_pid=""
  cat "$log" >&2
  echo "Xvfb did not start" >&2
  return 1
}

# xvfb_wait TENTHS COMMAND...: runs the command until it succeeds, 0.1 s
# apart, at most TENTHS times.
xvfb_wait() {
  local tries=$1
  shift
  for ((; tries > 0; --tries)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  set -euo pipefail
  log=$(mktemp)
  xvfb_pid=""
  trap '[ -n "$xvfb_pid" ] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }; rm -f "$log"' EXIT
  trap 'exit 0' TERM
  start_xvfb "$log" "${1:-1024x768x24}"
  echo "$DISPLAY"
  wait "$xvfb_pid" || true
fi
