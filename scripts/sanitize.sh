#!/usr/bin/env bash
# Builds everything but the benchmarks with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan (gcc, like the Qt it links) and
# runs the tests there: core, widgets, hot keys on their own X server, and
# the fuzz targets replayed over their corpus. Any sanitizer report fails the
# test that made it; leaks of fontconfig, D-Bus and the X libraries are
# suppressed by scripts/lsan.supp, ours are not.
#
# The end-to-end tests (label e2e) are left out: they drive the program with
# waits tuned to its normal speed, the leak check runs it under valgrind
# (which cannot run a sanitized program) and the stress test measures its
# resident size.
#
#   QUOBIX_SANITIZE_EXCLUDE   ctest -E regex of further tests to leave out
#
# With "build" it only builds, with "test" it only runs the tests of that
# build; with neither, both.
set -euo pipefail
cd "$(dirname "$0")/.."
part=${1:-all}
case $part in all | build | test) ;; *) echo "usage: sanitize.sh [build|test]" >&2; exit 2 ;; esac
source scripts/deps.sh

build=build-asan
exclude=${QUOBIX_SANITIZE_EXCLUDE:-}

quobix_install_dependencies
if [ "$part" != test ]; then
  # -O1 -g1: half the compile time of -O2 -g, and still whole stacks with
  # file and line in every report.
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    -DQUOBIX_SANITIZE=ON -DQUOBIX_WITH_FUZZ=ON -DQUOBIX_WITH_BENCH=OFF >/dev/null
  cmake --build "$build"
fi
[ "$part" != build ] || exit 0

# No strict_string_checks: libxkbcommon-x11, under Qt's xcb platform, hands
# strndup buffers with no terminating zero, which strndup allows.
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0

cd "$build"
ctest --output-on-failure -j2 -LE e2e ${exclude:+-E "$exclude"}
