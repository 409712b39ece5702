#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) in build-fuzz and
# runs each for a fixed number of inputs with a fixed seed, starting from a
# copy of its committed corpus (the repository is never written to).
#
#   QUOBIX_FUZZ_RUNS   inputs per target (default 20000)
#   QUOBIX_FUZZ_SEED   libFuzzer seed (default 1)
#   QUOBIX_FUZZ_TIME   cap in seconds per target (default 60)
#
# A failing input is kept in build-fuzz/fuzz-artifacts/; replay it with
#   build-fuzz/fuzz/<target> build-fuzz/fuzz-artifacts/<target>-crash-...
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

runs=${QUOBIX_FUZZ_RUNS:-20000}
seed=${QUOBIX_FUZZ_SEED:-1}
cap=${QUOBIX_FUZZ_TIME:-60}
build=build-fuzz
targets=(fuzz_to_half_width fuzz_split_text fuzz_mid_text fuzz_encode_modules fuzz_draw_barcode)

quobix_install_dependencies
# Only the core and the fuzz targets: no Qt, tests or benchmarks to build.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DQUOBIX_WITH_FUZZ=ON -DQUOBIX_WITH_UI=OFF -DQUOBIX_WITH_TESTS=OFF -DQUOBIX_WITH_BENCH=OFF \
  --no-warn-unused-cli >/dev/null
if ! grep -q '^QUOBIX_HAVE_LIBFUZZER:INTERNAL=1' "$build/CMakeCache.txt"; then
  echo "fuzz.sh: clang's libFuzzer is missing (package libclang-rt-14-dev)" >&2
  exit 1
fi
cmake --build "$build" --target quobix_fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts="$PWD/$build/fuzz-artifacts"
mkdir -p "$artifacts"

failed=()
for target in "${targets[@]}"; do
  mkdir -p "$work/$target"
  cp fuzz/corpus/"$target"/* "$work/$target"/
  log="$work/$target.log"
  start=$SECONDS
  if "$build/fuzz/$target" -runs="$runs" -seed="$seed" -max_total_time="$cap" -timeout=10 \
      -artifact_prefix="$artifacts/$target-" "$work/$target" >"$log" 2>&1; then
    echo "fuzz: $target passed, $(grep -o 'Done [0-9]* runs' "$log" | tail -n1 | cut -d' ' -f2) inputs in $((SECONDS - start)) s"
  else
    echo "fuzz: $target FAILED; end of its log:"
    tail -n 40 "$log"
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: failed: ${failed[*]} (inputs in $artifacts)"
  exit 1
fi
