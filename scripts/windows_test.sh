#!/usr/bin/env bash
# The Windows part of the tests, on this Linux machine:
#   1. the 64-bit build with its tests (build-win64-tests): the Qt-free core,
#      the behaviour layer and the front end's units run under Wine
#      (CMAKE_CROSSCOMPILING_EMULATOR), then the program end to end under
#      Wine on an Xvfb of its own (ctest -L e2e), its 64-bit installer and
#      the shell's open included (tests/win32/shell_e2e.sh);
#   2. the 32-bit build (build-win32-tests): the program and every layer
#      under it compiled and linked with the same warnings as errors, with
#      no debug information, every source also read by clang for casts
#      across calling conventions (win32/CMakeLists.txt); it cannot run here
#      (no 32-bit programs on this kernel), so neither are its tests built,
#      and its headers are checked: machine i386, GUI subsystem, the DLLs it
#      needs (tests/win32/expected_imports.txt).
# The Wine prefix lives in build-win64-tests/wine, made once (wineboot).
#
# With "build" it only builds both, with "tests" it only runs the tests of
# the 64-bit build, units then end to end; with neither, all of it.
set -euo pipefail
cd "$(dirname "$0")/.."
part=${1:-all}
case $part in all | build | tests) ;; *) echo "usage: windows_test.sh [build|tests]" >&2; exit 2 ;; esac
source scripts/windows_deps.sh
quobix_install_windows_dependencies
for tool in xdotool; do
  command -v "$tool" >/dev/null || { echo "windows_test.sh: $tool is missing (scripts/deps.sh)" >&2; exit 1; }
done

started=$(date +%s)
export QUOBIX_WINE_CACHE=$PWD/build-win64-tests/wine
# The wineserver of this prefix (and so every program in it) ends with this
# script.
trap 'WINEPREFIX=$QUOBIX_WINE_CACHE/prefix wineserver -k 2>/dev/null || true' EXIT

if [ "$part" = tests ]; then
  echo "windows_test.sh: the tests of build-win64-tests, from $(date +%T)"
  (cd build-win64-tests && ctest --output-on-failure -j2 -LE e2e && ctest --output-on-failure -L e2e)
  exit 0
fi

cast_log=$(mktemp)
trap 'WINEPREFIX=$QUOBIX_WINE_CACHE/prefix wineserver -k 2>/dev/null || true; rm -f "$cast_log"' EXIT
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
headers=$(LC_ALL=C i686-w64-mingw32-objdump -f -p "$program32")
grep -q 'architecture: i386,' <<<"$headers" ||
  { echo "windows_test.sh: $program32 is no i386 program" >&2; exit 1; }
grep -qE '^Subsystem[[:space:]]+00000002' <<<"$headers" ||
  { echo "windows_test.sh: $program32 is no GUI program" >&2; exit 1; }
# The DLLs it needs: the system's own, every one on each Windows (the C++
# and thread runtimes are linked in).
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr a-z A-Z | sort)
diff -u tests/win32/expected_imports.txt - <<<"$imports" ||
  { echo "windows_test.sh: $program32 needs other DLLs than tests/win32/expected_imports.txt" >&2; exit 1; }
echo "$program32: i386, GUI subsystem, needs $(tr '\n' ' ' <<<"$imports")"
# The cast check that built it (win32/CMakeLists.txt) refuses a cdecl
# function cast to a window procedure.
if cmake --build build-win32-tests --target quobix_cast_check_refuses >"$cast_log" 2>&1 ||
  ! grep -q 'Wcast-calling-convention' "$cast_log"; then
  cat "$cast_log" >&2
  echo "windows_test.sh: the cast check let a cast across calling conventions through" >&2
  exit 1
fi
echo "the cast check refuses a cast across calling conventions"

echo "--- 64-bit build: tests under Wine"
# Debug information of lines only, as in build/ (scripts/deps.sh).
configure x86_64 build-win64-tests all -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/tests/win32/wine_run.sh" \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
[ "$part" = build ] ||
  (cd build-win64-tests && ctest --output-on-failure -j2 -LE e2e && ctest --output-on-failure -L e2e)
echo "windows_test.sh: the Windows part took $(($(date +%s) - started)) s"
