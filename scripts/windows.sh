#!/usr/bin/env bash
# Builds the Windows program, 32-bit (the reference, runs on every Windows)
# and 64-bit, with mingw-w64, and packs each:
#   build-win32/, build-win64/            the builds (cmake/toolchain-mingw-*.cmake)
#   dist/quobix7-barcode-VERSION-win32.zip  the program and a short Chinese read-me
#   dist/quobix7-barcode-VERSION-win64.zip
#   dist/quobix7-barcode-VERSION-win32-setup.exe, -win64-setup.exe  NSIS installers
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
  local bits=$1 dir=$2 stage
  stage=$(mktemp -d)
  cp "$dir/win32/quobix7-barcode.exe" "$stage/"
  "${MINGW_STRIP:-x86_64-w64-mingw32-strip}" "$stage/quobix7-barcode.exe" 2>/dev/null || true
  # The read-me in GBK with CR LF, as Notepad of a Chinese Windows reads it.
  sed 's/$/\r/' win32/README-zh.txt | iconv -f UTF-8 -t GBK >"$stage/README-zh.txt"
  rm -f "dist/quobix7-barcode-$version-win$bits.zip"
  (cd "$stage" && zip -q -X "$OLDPWD/dist/quobix7-barcode-$version-win$bits.zip" quobix7-barcode.exe README-zh.txt)
  makensis -V2 -DVERSION="$version" -DBITS="$bits" -DSTAGE="$stage" \
    -DOUTFILE="$PWD/dist/quobix7-barcode-$version-win$bits-setup.exe" win32/installer.nsi
  rm -rf "$stage"
}

quobix_windows_build i686 build-win32 -DQUOBIX_WITH_TESTS=OFF
MINGW_STRIP=i686-w64-mingw32-strip quobix_windows_pack 32 build-win32
quobix_windows_build x86_64 build-win64 -DQUOBIX_WITH_TESTS=OFF
quobix_windows_pack 64 build-win64
ls -l dist/
