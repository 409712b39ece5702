#!/usr/bin/env bash
# Builds the Windows program, 32-bit (the reference, runs on every Windows)
# and 64-bit, with mingw-w64, and packs each:
#   build-win32/, build-win64/            the builds (cmake/toolchain-mingw-*.cmake)
#   dist/quobix7-barcode-VERSION-win32.zip  the program and a short Chinese read-me
#   dist/quobix7-barcode-VERSION-win64.zip
#   dist/quobix7-barcode-VERSION-win32-setup.exe, -win64-setup.exe  NSIS installers
#     (scripts/windows_installer.sh), the 64-bit one a 64-bit program itself
# Installs what is missing first (scripts/windows_deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/windows_deps.sh
quobix_install_windows_dependencies

version=$(sed -n 's/^project(quobix7-barcode VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
mkdir -p dist

# quobix_windows_build ARCH BUILD_DIR [CMAKE ARGS...]
quobix_windows_build() {
  local arch=$1 dir=$2
  shift 2
  cmake -S . -B "$dir" -G Ninja --no-warn-unused-cli -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="cmake/toolchain-mingw-$arch.cmake" "$@" >/dev/null
  cmake --build "$dir"
}

quobix_windows_pack() {  # BITS BUILD_DIR
  ./scripts/windows_installer.sh "$1" "$2/win32/quobix7-barcode.exe" \
    "dist/quobix7-barcode-$version-win$1-setup.exe" "dist/quobix7-barcode-$version-win$1.zip"
}

quobix_windows_build i686 build-win32 -DQUOBIX_WITH_TESTS=OFF
quobix_windows_pack 32 build-win32
quobix_windows_build x86_64 build-win64 -DQUOBIX_WITH_TESTS=OFF
quobix_windows_pack 64 build-win64
ls -l dist/
