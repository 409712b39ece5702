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
#      start of the script) and kept in /var/cache between runs: everything
#      built with warnings as errors, the tests that need no desktop, the
#      Debian 13 package checked, installed and started;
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

# Two jobs that need the network and the disk more than the processor run
# in the background while the first stages compile, each writing to a log
# of its own that is shown when its stage begins:
#   - the packages of the Windows stage (Wine, mingw-w64, NSIS); this script
#     waits for apt-get to finish, never kills it in the middle;
#   - the Debian 13 root of stage 4, made and given its packages, in a
#     process and mount namespace of its own, ended by its pid (and with it
#     every process it started) when this script ends.
windows_log=$(mktemp)
debian13_log=$(mktemp)
(source scripts/windows_deps.sh && quobix_install_windows_dependencies) >"$windows_log" 2>&1 &
windows_pid=$!
unshare --mount --pid --fork --propagation private --kill-child ./scripts/debian13.sh --prepare \
  >"$debian13_log" 2>&1 &
debian13_pid=$!
trap '[ -n "$debian13_pid" ] && kill -KILL "$debian13_pid" 2>/dev/null
      [ -n "$windows_pid" ] && wait "$windows_pid"
      rm -f "$windows_log" "$debian13_log"' EXIT

# finish PID LOG WHAT: waits for a background job, shows its log, and ends
# this script if the job failed.
finish() {
  local status=0
  wait "$1" || status=$?
  cat "$2"
  [ "$status" -eq 0 ] || { echo "test.sh: $3 failed" >&2; exit "$status"; }
}

stage() { echo; echo "=== test.sh: $* (at $((SECONDS / 60)) min $((SECONDS % 60)) s) ==="; }

stage "1/5 fuzz targets (build-fuzz)"
./scripts/fuzz.sh

stage "2/5 sanitizers (build-asan)"
./scripts/sanitize.sh

stage "3/5 Windows builds and their tests under Wine (build-win32-tests, build-win64-tests)"
finish "$windows_pid" "$windows_log" "installing the packages of the Windows stage"
windows_pid=""
./scripts/windows_test.sh

stage "4/5 Debian 13 (scripts/debian13.sh)"
finish "$debian13_pid" "$debian13_log" "preparing the Debian 13 root"
debian13_pid=""
./scripts/debian13.sh

stage "5/5 build and all tests (build)"
quobix_configure_and_build build
(cd build && ctest --output-on-failure -j2)
