#!/usr/bin/env bash
# Makes the NSIS installer of one Windows program (win32/installer.nsi):
#   windows_installer.sh BITS PROGRAM.exe OUTFILE [ZIPFILE]
# BITS 32 or 64 (a 64-bit installer is itself a 64-bit program). The
# program is stripped and installed with the Chinese read-me; with ZIPFILE
# the same two files are also packed into that zip.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bits=${1:?usage: windows_installer.sh BITS PROGRAM.exe OUTFILE [ZIPFILE]}
program=${2:?usage: windows_installer.sh BITS PROGRAM.exe OUTFILE [ZIPFILE]}
outfile=${3:?usage: windows_installer.sh BITS PROGRAM.exe OUTFILE [ZIPFILE]}
zipfile=${4:-}
command -v makensis >/dev/null || { echo "windows_installer.sh: makensis is missing (scripts/windows_deps.sh)" >&2; exit 1; }
case $bits in
32) strip=i686-w64-mingw32-strip ;;
64) strip=x86_64-w64-mingw32-strip ;;
*) echo "windows_installer.sh: BITS is 32 or 64, not $bits" >&2; exit 2 ;;
esac
version=$(sed -n 's/^project(quobix7-barcode VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
outfile=$(cd "$(dirname "$outfile")" && pwd)/$(basename "$outfile")
[[ -z $zipfile ]] || zipfile=$(cd "$(dirname "$zipfile")" && pwd)/$(basename "$zipfile")

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$program" "$stage/quobix7-barcode.exe"
"$strip" "$stage/quobix7-barcode.exe"
# The read-me in GBK with CR LF, as Notepad of a Chinese Windows reads it.
sed 's/$/\r/' "$root/win32/README-zh.txt" | iconv -f UTF-8 -t GBK >"$stage/README-zh.txt"
if [[ -n $zipfile ]]; then
  rm -f "$zipfile"
  (cd "$stage" && zip -q -X "$zipfile" quobix7-barcode.exe README-zh.txt)
fi
makensis -V2 -DVERSION="$version" -DBITS="$bits" -DSTAGE="$stage" -DOUTFILE="$outfile" "$root/win32/installer.nsi"
