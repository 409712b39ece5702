#!/usr/bin/env bash
# Installs what is missing and runs every test, in five stages, each ending
# with its ctest summary. The first stage that fails ends the script with a
# non-zero status, so its report is the last thing printed:
#   1. scripts/fuzz.sh: the fuzz targets (clang, libFuzzer) in build-fuzz,
#      their corpus replayed and a fuzzing run of a fixed size each;
#   2. scripts/sanitize.sh: the tests built with ASan and UBSan in
#      build-asan, core, widgets and hot keys;
#   3. scripts/windows_test.sh: the Windows program cross-built with
#      mingw-w64, the 32-bit one compiled and its headers checked, the
#      64-bit one tested under Wine;
#   4. scripts/debian13.sh: the same tree built and tested on Debian 13, in
#      a root of its own made by mmdebstrap (in the background, from the
#      start of the script) and kept in /var/cache between runs: everything built with warnings as errors, the tests that need
#      no desktop, the Debian 13 package checked, installed and started;
#   5. the normal build in build/ and all its tests, end-to-end ones
#      included (the batch stress, the valgrind leak check, and the Debian
#      package installed into a fresh root of this machine's release made by
#      mmdebstrap, which needs root and the network: ctest -L package).
# Runs without a display: the tests that need X start their own Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

quobix_install_dependencies
echo "test.sh: packages ready at $((SECONDS / 60)) min $((SECONDS % 60)) s"

# The Debian 13 root of stage 4 is made and given its packages in the
# background (network and disk, little processor time) while stages 1 to 3
# compile. It runs in a process and mount namespace of its own, ended by
# its pid when this script ends, and with it every process it started.
debian13_log=$(mktemp)
unshare --mount --pid --fork --propagation private --kill-child ./scripts/debian13.sh --prepare \
  >"$debian13_log" 2>&1 &
debian13_pid=$!
trap '[ -n "$debian13_pid" ] && kill -KILL "$debian13_pid" 2>/dev/null; rm -f "$debian13_log"' EXIT

stage() { echo; echo "=== test.sh: $* (at $((SECONDS / 60)) min $((SECONDS % 60)) s) ==="; }

stage "1/5 fuzz targets (build-fuzz)"
./scripts/fuzz.sh

stage "2/5 sanitizers (build-asan)"
./scripts/sanitize.sh

stage "3/5 Windows builds and their tests under Wine (build-win32-tests, build-win64-tests)"
./scripts/windows_test.sh

stage "4/5 Debian 13 (scripts/debian13.sh)"
status=0
wait "$debian13_pid" || status=$?
debian13_pid=""
cat "$debian13_log"
[ "$status" -eq 0 ] || { echo "test.sh: the Debian 13 root could not be prepared" >&2; exit "$status"; }
./scripts/debian13.sh

stage "5/5 build and all tests (build)"
quobix_configure_and_build build
(cd build && ctest --output-on-failure -j2)
