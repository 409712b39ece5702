#!/usr/bin/env bash
# The Windows part of the tests, on this Linux machine:
#   1. the 64-bit build with its tests (build-win64-tests): the Qt-free core,
#      the behaviour layer and the front end's units run under Wine
#      (CMAKE_CROSSCOMPILING_EMULATOR), then the program end to end under
#      Wine on an Xvfb of its own (ctest -L e2e);
#   2. the 32-bit build (build-win32-tests): the program and every layer
#      under it compiled and linked with the same warnings as errors, with
#      no debug information; it cannot run here (no 32-bit programs on this
#      kernel), so neither are its tests built, and its headers are checked:
#      machine i386, GUI subsystem.
# The Wine prefix lives in build-win64-tests/wine, made once (wineboot).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/windows_deps.sh
quobix_install_windows_dependencies
for tool in xdotool; do
  command -v "$tool" >/dev/null || { echo "windows_test.sh: $tool is missing (scripts/deps.sh)" >&2; exit 1; }
done

started=$(date +%s)
configure() {  # ARCH DIR TARGET [ARGS...]
  local arch=$1 dir=$2 target=$3
  shift 3
  cmake -S . -B "$dir" -G Ninja --no-warn-unused-cli -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="cmake/toolchain-mingw-$arch.cmake" "$@" >/dev/null
  cmake --build "$dir" --target "$target"
}

echo "--- 32-bit build: compiled and linked, headers checked"
configure i686 build-win32-tests quobix7-barcode "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG"
program32=build-win32-tests/win32/quobix7-barcode.exe
headers=$(i686-w64-mingw32-objdump -f -p "$program32")
grep -q 'architecture: i386,' <<<"$headers" ||
  { echo "windows_test.sh: $program32 is no i386 program" >&2; exit 1; }
grep -qE '^Subsystem[[:space:]]+00000002' <<<"$headers" ||
  { echo "windows_test.sh: $program32 is no GUI program" >&2; exit 1; }
echo "$program32: i386, GUI subsystem"

echo "--- 64-bit build: tests under Wine"
configure x86_64 build-win64-tests all -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/tests/win32/wine_run.sh"
export QUOBIX_WINE_CACHE=$PWD/build-win64-tests/wine
# The unit tests' wineserver (of this prefix alone) ends with this script.
trap 'WINEPREFIX=$QUOBIX_WINE_CACHE/prefix wineserver -k 2>/dev/null || true' EXIT
(cd build-win64-tests && ctest --output-on-failure -j2 -LE e2e && ctest --output-on-failure -L e2e)
echo "windows_test.sh: the Windows part took $(($(date +%s) - started)) s"
