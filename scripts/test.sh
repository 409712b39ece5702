#!/usr/bin/env bash
# Installs what is missing and runs every test, in five stages, each ending
# with its ctest summary. The first stage that fails ends the script with a
# non-zero status, so its report is the last thing printed:
#   1. scripts/fuzz.sh: the fuzz targets (clang, libFuzzer) in build-fuzz,
#      their corpus replayed and a fuzzing run of a fixed size each;
#   2. the normal build in build/ and all its tests, end-to-end ones
#      included (the batch stress, the valgrind leak check, and the Debian
#      package installed into a fresh root of this machine's release made by
#      mmdebstrap, which needs root and the network: ctest -L package);
#   3. scripts/sanitize.sh: the tests built with ASan and UBSan in
#      build-asan, core, widgets and hot keys;
#   4. scripts/windows_test.sh: the Windows program cross-built with
#      mingw-w64, the 32-bit one compiled and its headers checked, the
#      64-bit one tested under Wine, its units and end to end;
#   5. scripts/debian13.sh: the same tree built and tested on Debian 13, in
#      a root of its own made by mmdebstrap (in the background, from the
#      start of the script) and kept in /var/cache between runs: everything
#      built with warnings as errors, the tests that need no desktop, the
#      Debian 13 package checked, installed and started.
# The end-to-end tests wait on windows far more than they compute, and the
# machine has few processors: the tests of stage 2 run while stage 3
# compiles, and stage 5 compiles while stage 4 builds and runs its tests
# under Wine, each background compiler at the lowest priority so that the
# foreground build and the tests' waits get the processor when they want
# it. A stage's report is shown once both are over; that of the tests under
# Wine comes last.
# Runs without a display: the tests that need X start their own Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

# Jobs in the background, each writing to a log of its own:
#   - the Debian 13 root of stage 5, made and given its packages, from the
#     start: its downloads and its dpkg go on beside this system's;
#   - the packages of the Windows stage (Wine, mingw-w64, NSIS); this script
#     waits for apt-get to finish, never kills it in the middle;
#   - the tests of stage 2, and those of stage 4 under Wine.
# All but the Windows packages run in a process and mount namespace of
# their own, ended by their pid (and with it every process they started)
# when this script ends.
logs=()
jobs_to_kill=()
windows_pid=""
trap '[ ${#jobs_to_kill[@]} -eq 0 ] || kill -KILL "${jobs_to_kill[@]}" 2>/dev/null
      [ -n "$windows_pid" ] && wait "$windows_pid"
      rm -f "${logs[@]}"' EXIT

# in_background LOG COMMAND...: starts COMMAND in a namespace of its own,
# its output in LOG; its pid in $! as for any job.
in_background() {
  local log=$1
  shift
  unshare --mount --pid --fork --mount-proc --propagation private --kill-child "$@" >"$log" 2>&1 &
  jobs_to_kill+=($!)
}

# finish PID LOG WHAT: waits for a background job, shows its log, and ends
# this script if the job failed.
finish() {
  local status=0 job left=()
  wait "$1" || status=$?
  for job in "${jobs_to_kill[@]}"; do [ "$job" = "$1" ] || left+=("$job"); done
  jobs_to_kill=(${left[@]+"${left[@]}"})
  cat "$2"
  [ "$status" -eq 0 ] || { echo "test.sh: $3 failed" >&2; exit "$status"; }
}

stage() { echo; echo "=== test.sh: $* (at $((SECONDS / 60)) min $((SECONDS % 60)) s) ==="; }

windows_log=$(mktemp) debian13_log=$(mktemp) tests_log=$(mktemp) wine_log=$(mktemp)
logs+=("$windows_log" "$debian13_log" "$tests_log" "$wine_log")
quobix_install_dependencies roots
in_background "$debian13_log" ./scripts/debian13.sh --prepare
debian13_pid=$!
quobix_install_dependencies
echo "test.sh: packages ready at $((SECONDS / 60)) min $((SECONDS % 60)) s"
(source scripts/windows_deps.sh && quobix_install_windows_dependencies) >"$windows_log" 2>&1 &
windows_pid=$!

stage "1/5 fuzz targets (build-fuzz)"
./scripts/fuzz.sh

stage "2/5 build and all tests (build): built here, tested beside stage 3"
quobix_configure_and_build build
in_background "$tests_log" bash -c 'cd build && ctest --output-on-failure -j2'
tests_pid=$!

stage "3/5 sanitizers (build-asan)"
nice -n 19 ./scripts/sanitize.sh build
stage "2/5, end: the tests of build/"
finish "$tests_pid" "$tests_log" "the tests of build/"
stage "3/5, end: the tests of build-asan"
./scripts/sanitize.sh test

stage "4/5 Windows builds and their tests under Wine (build-win32-tests, build-win64-tests)"
finish "$windows_pid" "$windows_log" "installing the packages of the Windows stage"
windows_pid=""
finish "$debian13_pid" "$debian13_log" "preparing the Debian 13 root"
echo "test.sh: stage 5 (Debian 13) starts beside this one; its report comes after the builds"
in_background "$debian13_log" ./scripts/debian13.sh
debian13_pid=$!
./scripts/windows_test.sh build
echo "test.sh: the tests under Wine run beside stage 5; their report comes last"
in_background "$wine_log" ./scripts/windows_test.sh tests
wine_pid=$!

stage "5/5 Debian 13 (scripts/debian13.sh)"
finish "$debian13_pid" "$debian13_log" "the Debian 13 stage"

stage "4/5, end: the tests under Wine (build-win64-tests)"
finish "$wine_pid" "$wine_log" "the tests under Wine"
