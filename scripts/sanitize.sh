#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan (gcc, like the Qt it links) and runs every ctest test there, the
# fuzz targets included (replayed over their corpus). Any sanitizer report
# fails the test that made it; leaks of Qt, fontconfig and the like are
# suppressed by scripts/lsan.supp, ours are not.
#
#   QUOBIX_SANITIZE_EXCLUDE   ctest -E regex of tests to leave out (default:
#                             those that need an X server); empty: none
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

build=build-asan
exclude=${QUOBIX_SANITIZE_EXCLUDE-xvfb|hotkey|stress}

quobix_install_dependencies
# Benchmarks are not tests; under the sanitizers their numbers mean nothing.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ \
  -DQUOBIX_SANITIZE=ON -DQUOBIX_WITH_FUZZ=ON -DQUOBIX_WITH_BENCH=OFF >/dev/null
cmake --build "$build"

export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0

cd "$build"
if [ -n "$exclude" ]; then
  ctest --output-on-failure -j2 -E "$exclude"
else
  ctest --output-on-failure -j2
fi
