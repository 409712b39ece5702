#!/usr/bin/env bash
# The Debian 13 stage of test.sh: this checkout built and tested on Debian 13
# (trixie: GCC 14, Qt 6.8, zxing-cpp 2.3), in a root of its own made by
# mmdebstrap. Needs root and, when the root is made, the network.
#
#   1. The root: a minimal Debian 13 with the groups of scripts/deps.sh its
#      build and tests use (build, tests, package; no window managers, KWin,
#      clang or valgrind) and ccache, kept in QUOBIX_DEBIAN13_CACHE (default
#      /var/cache/quobix7-barcode/debian13) and made anew only when it is
#      missing, older than a week or made by another recipe. A warm run
#      only lets deps.sh install what was added to its list since.
#   2. In the root, on no network and with a process and mount namespace of
#      its own (so every process it starts and every mount goes with it):
#      the checkout, mounted read-only at /src, built into /build with
#      warnings as errors (fuzz targets included, with gcc's replay main;
#      the desktop tests left out), and the tests that need no window
#      manager, KWin or accessibility bus, nor minutes
#      (ctest -LE 'desktop|long|package'), a headless sway of their own
#      among them (the Wayland scales; /dev/shm is a tmpfs of the root's
#      own, where sway keeps its output buffers); then
#      the package made there, checked with lintian, installed into the root
#      with apt-get, started on Xvfb and removed (ctest -L package).
#
# Run alone: sudo ./scripts/debian13.sh. With --prepare it does step 1
# alone (network and disk, little processor time): test.sh runs that while
# its first stages compile. QUOBIX_DEBIAN13_FRESH=1 makes the root anew;
# QUOBIX_DEBIAN_MIRROR (default http://deb.debian.org/debian) picks the
# mirror. The build folder stays in the root after a failure:
# <cache>/root/build (build.log holds the compiler's output).
set -euo pipefail
cd "$(dirname "$0")/.."

cache=${QUOBIX_DEBIAN13_CACHE:-/var/cache/quobix7-barcode/debian13}
root=$cache/root
mirror=${QUOBIX_DEBIAN_MIRROR:-http://deb.debian.org/debian}
max_age_days=7
# Whatever changes how the root is made changes this key, and the root with it.
recipe=$(printf '%s\n' "root 2" trixie "$mirror" apt main ccache | sha256sum | cut -d' ' -f1)

# What dpkg leaves out of the root: documentation.
slim_paths=('/usr/share/doc/*' '/usr/share/man/*' '/usr/share/info/*')

seconds() { printf '%d.%02d' $((($2 - $1) / 1000000)) $(((($2 - $1) / 10000) % 100)); }
now() { echo "${EPOCHREALTIME/./}"; }

# The part that runs inside the root: build, tests, package. No network here.
if [ "${1:-}" = --in-root ]; then
  export CCACHE_DIR=/var/cache/quobix-ccache CCACHE_MAXSIZE=2G
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache
  # The tests reuse precompiled headers (cmake/testing.cmake): ccache caches
  # what is compiled with them only when told that their definitions and
  # times do not matter, and when gcc's preprocessor names them.
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  # Depend mode: a file's key comes from the compiler's own list of what it
  # read (and from the precompiled headers' contents), so a miss costs no
  # extra preprocessor run. On a fresh machine, where every file misses,
  # ccache made the build 24 % slower with that run, 8 % without it.
  export CCACHE_DEPEND=1
  rm -rf /build
  mkdir /build
  ccache -z >/dev/null
  t0=$(now)
  # Everything: the fuzz targets too, with gcc's replay main. Optimised as
  # on Debian 12, for the same warnings, but with no debug information,
  # which would only make the build slower here.
  cmake -S /src -B /build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS=-fpch-preprocess \
    -DQUOBIX_WITH_FUZZ=ON -DQUOBIX_DESKTOP_TESTS=OFF >/build/configure.log 2>&1 ||
    { cat /build/configure.log >&2; echo "debian13.sh: cmake could not configure the build" >&2; exit 1; }
  # -k 0: every file that fails, not only the first. At the lowest
  # priority: test.sh runs the Windows end-to-end tests beside it, whose
  # waits want the processor when they want it.
  if ! nice -n 19 cmake --build /build -j2 -- -k 0 >/build/build.log 2>&1; then
    { grep -E -A12 'error:|Error ' /build/build.log || tail -40 /build/build.log; } | head -150 >&2
    echo "debian13.sh: the build failed on Debian 13; the whole log: $root/build/build.log" >&2
    exit 1
  fi
  echo "build: $(seconds "$t0" "$(now)") s ($(ccache -s 2>/dev/null | grep -E -m1 '^ *Hits' | tr -s ' ' || true))"
  cd /build
  ctest --output-on-failure -j2 -LE 'desktop|long|package'
  # The package's name and what its start showed; all of it on a failure.
  status=0
  QUOBIX_PACKAGE_INSTALL=here ctest -V -L package >/build/package.log 2>&1 || status=$?
  grep -E '^[0-9]+: (package:|start_installed:|installed here|FAIL)|tests passed|tests failed' /build/package.log || true
  [ "$status" -eq 0 ] || { tail -60 /build/package.log >&2; exit "$status"; }
  exit 0
fi

# The namespaces' first process: mounts, then the root's two steps.
if [ "${1:-}" = --in-namespace ]; then
  steps=$2
  mount -t proc proc "$root/proc"
  mount --rbind /sys "$root/sys"
  mount --rbind /dev "$root/dev"
  # sway (as nobody) keeps its output buffers here: without a writable
  # /dev/shm it falls back to 1280x720 at scale 1 and grim captures nothing.
  mkdir -p "$root/dev/shm"
  mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm"
  mount -t tmpfs tmpfs "$root/tmp"
  mount -t tmpfs tmpfs "$root/run"
  mkdir -p "$root/src"
  mount --bind "$PWD" "$root/src"
  mount -o remount,bind,ro "$root/src"
  cp -L /etc/resolv.conf "$root/etc/resolv.conf"
  in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
  # With the network: whatever the groups of deps.sh it uses list that the
  # root lacks.
  t0=$(now)
  # The root is made anew whenever it is in doubt, and no one reads its
  # manuals: dpkg neither syncs what it unpacks nor unpacks them (and so
  # man-db has none to index).
  printf '%s\n' force-unsafe-io "${slim_paths[@]/#/path-exclude=}" >"$root/etc/dpkg/dpkg.cfg.d/quobix-slim"
  in_root bash -c 'set -euo pipefail; source /src/scripts/deps.sh; quobix_install_dependencies build tests package roots
                   dpkg-query -W ccache >/dev/null 2>&1 || apt-get install -y -q --no-install-recommends ccache' \
    >"$cache/install.log" 2>&1 || { tail -40 "$cache/install.log" >&2; echo "debian13.sh: deps.sh failed in the Debian 13 root" >&2; exit 1; }
  echo "packages of deps.sh: $(seconds "$t0" "$(now)") s"
  [ "$steps" = all ] || exit 0
  # Without: the build and the tests.
  in_root unshare --net bash /src/scripts/debian13.sh --in-root
  exit 0
fi

steps=all
[ "${1:-}" = --prepare ] && steps=packages
[ "$(id -u)" -eq 0 ] || { echo "debian13.sh: needs root (mmdebstrap, chroot, mounts)" >&2; exit 1; }
mkdir -p "$cache"
# One run at a time on one cache.
exec 9>"$cache/lock"
flock 9

stamp=$cache/stamp
root_is_current() {
  [ -z "${QUOBIX_DEBIAN13_FRESH:-}" ] && [ -x "$root/usr/bin/apt-get" ] && [ -f "$stamp" ] &&
    [ "$(cat "$stamp")" = "$recipe" ] && [ -n "$(find "$stamp" -mtime -"$max_age_days")" ]
}

t0=$(now)
if root_is_current; then
  echo "Debian 13 root: $root (made $(date -r "$stamp" '+%Y-%m-%d %H:%M'))"
else
  echo "Debian 13 root: making it in $root"
  # Nothing is mounted in these: mounts live in a namespace that is gone.
  rm -rf "$root.new" "$root.old"
  mmdebstrap --variant=apt --dpkgopt=force-unsafe-io "${slim_paths[@]/#/--dpkgopt=path-exclude=}" \
    --include=ccache trixie "$root.new" \
    "deb $mirror trixie main" "deb $mirror trixie-updates main" \
    "deb http://security.debian.org/debian-security trixie-security main" \
    >"$cache/mmdebstrap.log" 2>&1 || { tail -40 "$cache/mmdebstrap.log" >&2; echo "debian13.sh: mmdebstrap failed" >&2; exit 1; }
  rm -f "$stamp"
  [ -d "$root" ] && mv "$root" "$root.old"
  mv "$root.new" "$root"
  rm -rf "$root.old"
  echo "$recipe" >"$stamp"
  echo "root made: $(seconds "$t0" "$(now)") s"
fi

# When this script is ended, so is unshare, by its pid and with KILL (it
# ignores TERM while it waits); --kill-child then kills the namespaces' first
# process, and with it every process in the root and every mount.
ns_pid=""
trap '[ -n "$ns_pid" ] && kill -KILL "$ns_pid" 2>/dev/null' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
unshare --mount --pid --fork --propagation private --kill-child bash "$0" --in-namespace "$steps" &
ns_pid=$!
status=0
wait "$ns_pid" || status=$?
ns_pid=""
[ "$status" -eq 0 ] || { echo "debian13.sh: the Debian 13 stage failed" >&2; exit "$status"; }
if [ "$steps" = all ]; then
  echo "Debian 13 stage: $(seconds "$t0" "$(now)") s"
else
  echo "Debian 13 root ready: $(seconds "$t0" "$(now)") s"
fi
