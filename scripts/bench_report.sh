#!/usr/bin/env bash
# Builds the benchmarks in Release into build-bench, runs every one of them and
# writes docs/performance.md (the notes beside it, docs/performance-notes.md,
# are written by hand): each figure beside the yardstick measured in the
# same run, the ratio, the goal and whether it is met, and the machine it ran
# on. Needs no display: drawing and start-up run on Qt's offscreen platform;
# start-up runs a second time on a virtual X server (Xvfb) when it is there.
# The raw Google Benchmark JSON stays in build-bench/bench-results/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

quobix_install_dependencies

build=build-bench
results=$build/bench-results
began=$(date +%s)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUOBIX_WITH_TESTS=OFF >/dev/null
cmake --build "$build" --target core_bench draw_bench export_bench startup_bench
rm -rf "$results"
mkdir -p "$results"

# run NAME COMMAND...: runs one benchmark program, its JSON into $results.
run() {
  local name=$1
  shift
  echo "== $name"
  "$@" --benchmark_out="$results/$name.json" --benchmark_out_format=json
}

# Repetitions interleaved at random: a burst of load from elsewhere on the
# machine falls on a figure and its yardstick alike. Medians are reported.
run core "$build/bench/core_bench" --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
run draw env QT_QPA_PLATFORM=offscreen "$build/bench/draw_bench" --benchmark_repetitions=9 \
  --benchmark_enable_random_interleaving=true
# Each repetition writes 10,000 files into a fresh folder of the disk.
run export "$build/bench/export_bench" --benchmark_repetitions=5
run startup_offscreen env QT_QPA_PLATFORM=offscreen "$build/bench/startup_bench" --rounds=100
# On Xvfb as well, for a real X server's round trips, on a server of our
# own (tests/support/xvfb.sh): under xvfb-run, whose authority file lives in
# a scratch folder in /tmp, half the runs on a busy shared machine had a
# probe refused midway ("could not connect to display"); a server without an
# authority file had none. A failure here leaves the Xvfb rows out, with the
# reason, rather than losing the report.
export QUOBIX_XVFB_NOTE="Xvfb is not installed"
if command -v Xvfb >/dev/null; then
  source tests/support/xvfb.sh
  trap '[ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true' EXIT
  if ! start_xvfb "$results/xvfb.log" 1280x1024x24 2>/dev/null; then
    QUOBIX_XVFB_NOTE="Xvfb did not start"
  elif run startup_xvfb env -u QT_QPA_PLATFORM "$build/bench/startup_bench" --rounds=100; then
    QUOBIX_XVFB_NOTE=""
  else
    QUOBIX_XVFB_NOTE="the run on Xvfb failed: $(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["benchmarks"][0].get("error_message", "no result"))' \
      "$results/startup_xvfb.json" 2>/dev/null || echo "no result")"
    rm -f "$results/startup_xvfb.json"
  fi
  if [ -n "${xvfb_pid:-}" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  trap - EXIT
fi

compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
export QUOBIX_COMPILER="$("$compiler" --version | head -n 1)"
export QUOBIX_QT_VERSION="$(qtpaths6 --qt-query QT_VERSION 2>/dev/null || pkg-config --modversion Qt6Widgets)"
export QUOBIX_BENCHMARK_VERSION="$(dpkg-query -W -f='${Version}' libbenchmark-dev 2>/dev/null || echo unknown)"
export QUOBIX_REPORT_SECONDS=$(($(date +%s) - began))
mkdir -p docs
python3 bench/performance_report.py "$results" docs/performance.md
