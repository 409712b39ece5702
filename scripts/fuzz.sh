#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) in build-fuzz
# and runs them through ctest: every target once over each file of its
# committed corpus, then a fuzzing run of a fixed size per target, starting
# from that corpus (the repository is never written to).
#
#   QUOBIX_FUZZ_RUNS   inputs per fuzzing run (default 20000)
#   QUOBIX_FUZZ_SEED   libFuzzer seed (default 1)
#   QUOBIX_FUZZ_TIME   cap in seconds per fuzzing run (default 60)
#
# A failing input is kept in build-fuzz/fuzz-artifacts/; replay it with
#   build-fuzz/fuzz/<target> build-fuzz/fuzz-artifacts/<target>-crash-...
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

build=build-fuzz

quobix_install_dependencies
# Only the core and the fuzz targets: no Qt, tests or benchmarks to build.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DQUOBIX_WITH_FUZZ=ON -DQUOBIX_WITH_UI=OFF -DQUOBIX_WITH_TESTS=OFF -DQUOBIX_WITH_BENCH=OFF \
  -DQUOBIX_FUZZ_RUNS="${QUOBIX_FUZZ_RUNS:-20000}" -DQUOBIX_FUZZ_SEED="${QUOBIX_FUZZ_SEED:-1}" \
  -DQUOBIX_FUZZ_TIME="${QUOBIX_FUZZ_TIME:-60}" \
  --no-warn-unused-cli >/dev/null
if ! grep -q '^QUOBIX_HAVE_LIBFUZZER:INTERNAL=1' "$build/CMakeCache.txt"; then
  echo "fuzz.sh: clang's libFuzzer is missing (package libclang-rt-$(quobix_clang_version)-dev)" >&2
  exit 1
fi
cmake --build "$build" --target quobix_fuzz

cd "$build"
ctest --output-on-failure -j2
