# Sourced by with_portal.sh and with_kwin.sh: the processes they start and a
# private session bus with no service directories, so nothing is started
# behind the test's back.
#
#   run        a scratch folder of the caller's own, removed at exit
#   pids       every process started, ended by its own pid at exit, the
#              last started first
#   show_logs  defined by the caller: what to print when a wait fails

pids=()
cleanup() {
  local i p
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  for p in "${pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$p" 2>/dev/null
  done
  rm -rf "$run"
}
trap cleanup EXIT

# start_private_bus SOCKET: exports DBUS_SESSION_BUS_ADDRESS of a new bus
# listening on SOCKET; fails when it did not start.
start_private_bus() {
  cat >"$run/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  dbus-daemon --config-file="$run/bus.conf" --nofork --print-address=1 >"$run/bus.addr" 2>"$run/bus.log" &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$run/bus.addr" ] && break; sleep 0.05; done
  DBUS_SESSION_BUS_ADDRESS=$(head -1 "$run/bus.addr")
  [ -n "$DBUS_SESSION_BUS_ADDRESS" ] || { echo "the private bus did not start"; cat "$run/bus.log"; return 1; }
  export DBUS_SESSION_BUS_ADDRESS
}

has_owner() {
  gdbus call --session --timeout 2 -d org.freedesktop.DBus -o /org/freedesktop/DBus \
    -m org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true
}

# wait_owner NAME [SECONDS]: until somebody owns NAME on the bus.
wait_owner() {
  local seconds=${2:-15}
  for _ in $(seq $((seconds * 10))); do has_owner "$1" && return 0; sleep 0.1; done
  echo "nobody took $1 within $seconds s"; show_logs; return 1
}
