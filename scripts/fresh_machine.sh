#!/usr/bin/env bash
# Runs the whole suite as CI does (CI=true .ci/run) from a clean clone of
# this checkout's HEAD, in a fresh Debian root made by mmdebstrap: the
# release's default install plus git, nothing of the project's, no apt
# cache, no Debian 13 root, no ccache. So it measures what a fresh machine
# pays, package downloads included.
#
#   sudo ./scripts/fresh_machine.sh [bookworm|trixie]   (default bookworm)
#
# Needs root and the network. Every process of the run lives in a mount and
# process namespace of its own and ends with it; the root is removed
# afterwards unless QUOBIX_FRESH_KEEP=1. The whole output goes to
# /var/tmp/quobix-fresh-<suite>.log; its stages, last lines and time are
# printed.
set -euo pipefail
cd "$(dirname "$0")/.."

suite=${1:-bookworm}
[ "$(id -u)" -eq 0 ] || { echo "fresh_machine.sh: needs root (mmdebstrap, chroot, mounts)" >&2; exit 1; }

if [ "${2:-}" = --in-namespace ]; then
  root=$3
  # The root is a mount of its own, as / is on a machine: unshare
  # --propagation (debian13.sh) needs that.
  mount --bind "$root" "$root"
  mount -t proc proc "$root/proc"
  mount --rbind /sys "$root/sys"
  mount --rbind /dev "$root/dev"
  mount -t tmpfs tmpfs "$root/dev/shm"
  mount -t tmpfs tmpfs "$root/tmp"
  mount -t tmpfs tmpfs "$root/run"
  cp -L /etc/resolv.conf "$root/etc/resolv.conf"
  exec chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 TERM=dumb CI=true bash -c 'cd /root/src && bash .ci/run'
fi

work=$(mktemp -d /var/tmp/quobix-fresh.XXXXXX)
root=$work/root
log=/var/tmp/quobix-fresh-$suite.log
echo "fresh_machine.sh: $suite in $root, log $log"
mmdebstrap --include=git,ca-certificates "$suite" "$root" \
  "deb http://deb.debian.org/debian $suite main" "deb http://deb.debian.org/debian $suite-updates main" \
  "deb http://security.debian.org/debian-security $suite-security main" \
  >"$work/mmdebstrap.log" 2>&1 || { tail -30 "$work/mmdebstrap.log" >&2; exit 1; }
git clone -q . "$root/root/src"

ns_pid=""
cleanup() {
  [ -n "$ns_pid" ] && kill -KILL "$ns_pid" 2>/dev/null
  [ -n "${QUOBIX_FRESH_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
start=$(date +%s)
unshare --mount --pid --fork --propagation private --kill-child bash "$0" "$suite" --in-namespace "$root" \
  >"$log" 2>&1 &
ns_pid=$!
status=0
wait "$ns_pid" || status=$?
ns_pid=""
end=$(date +%s)
tail -25 "$log"
grep -E '^=== test.sh|^(root made|packages of deps.sh|build|Debian 13 stage):' "$log" || true
echo "fresh_machine.sh: $suite, status $status, $(((end - start) / 60)) min $(((end - start) % 60)) s for CI=true .ci/run"
exit "$status"
