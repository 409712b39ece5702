#!/usr/bin/env bash
# The Debian package, built from this build folder, checked and installed
# into a fresh minimal root of this machine's release (Debian 12 on Debian
# 12) made by mmdebstrap from the machine's own apt sources; the installed
# program must start there and show its window. Nothing is cached between
# runs: the root is made anew each time, and mmdebstrap removes it (and
# unmounts /proc, /sys and /dev) at the end.
#
# QUOBIX_PACKAGE_INSTALL=here installs the package into this system instead,
# starts it and removes it again: the Debian 13 stage (scripts/debian13.sh)
# runs it so in its own root, which has no network.
#
# Needs: QUOBIX_BUILD_DIR (configured and built), root (mmdebstrap and chroot,
# or apt-get).
source "$(dirname "$0")/../e2e/lib.sh"
here=$(cd "$(dirname "$0")" && pwd)

seconds() { printf '%d.%02d' $((($2 - $1) / 1000000)) $(((($2 - $1) / 10000) % 100)); }
now() { echo "${EPOCHREALTIME/./}"; }

# The release, named as the package's version names it (~deb12) and as
# mmdebstrap names it (bookworm).
source /etc/os-release
release=${ID}${VERSION_ID:-}
[ "$ID" = debian ] && release=deb${VERSION_ID:-}
suite=${VERSION_CODENAME:?no VERSION_CODENAME in /etc/os-release}

work=$(mktemp -d)
xvfb_pid=""
installed_here=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
      [ -n "$installed_here" ] && apt-get purge -y -q quobix7-barcode >/dev/null 2>&1
      rm -rf "$work"' EXIT

# 1. The package.
t0=$(now)
cpack --config "$QUOBIX_BUILD_DIR/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/out/*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "cpack made no .deb"
echo "package: $(basename "$deb") in $(seconds "$t0" "$(now)") s"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quobix7-barcode ] || fail "package name is '$(field Package)'"
[ "$(field Version)" = "1.2.0.0~$release" ] || fail "version is '$(field Version)', not 1.2.0.0~$release"
[ "$(basename "$deb")" = "quobix7-barcode_1.2.0.0~${release}_$(dpkg --print-architecture).deb" ] ||
  fail "the package's file is named $(basename "$deb")"
depends=$(field Depends)
# What no library scan finds, and proof that the scan ran.
for needed in qt6-qpa-plugins qt6-wayland fonts-wqy-microhei qt6-translations-l10n libqt6widgets6; do
  grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

# 2. Debian's and the desktop's own checks on it.
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
  { grep -v 'running with root privileges' "$work/lintian.log" >&2; fail "lintian"; }

dpkg-deb -x "$deb" "$work/tree"
id=org.quobix7.Barcode
for file in usr/bin/quobix7-barcode usr/share/applications/$id.desktop \
  usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/metainfo/$id.metainfo.xml; do
  [ -f "$work/tree/$file" ] || fail "the package lacks /$file"
done
out=$(desktop-file-validate "$work/tree/usr/share/applications/$id.desktop" 2>&1) &&
  [ -z "$out" ] || fail "desktop-file-validate: $out"
appstreamcli validate --no-net "$work/tree/usr/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "appstreamcli validate"; }
# The file manager offers the program under Open with for text files: the
# desktop entry takes a file and names the type, and the metadata says so.
entry="$work/tree/usr/share/applications/$id.desktop"
grep -qx 'MimeType=text/plain;' "$entry" || fail "the desktop entry declares no MimeType=text/plain;"
grep -qx 'Exec=quobix7-barcode %f' "$entry" || fail "the desktop entry's Exec takes no file: $(grep '^Exec=' "$entry")"
grep -q '<mediatype>text/plain</mediatype>' "$work/tree/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the metadata provides no text/plain mediatype"
# The metadata, the desktop entry and the icon agree with each other.
appstreamcli validate-tree --no-net "$work/tree" >"$work/appstream-tree.log" 2>&1 ||
  { cat "$work/appstream-tree.log" >&2; fail "appstreamcli validate-tree"; }

# 3. A fresh root of this release with the package installed by apt-get, as
# a user would, recommends left out so Depends alone must carry it; the
# program started there on an X server of the host (the X socket in the
# abstract namespace reaches into the chroot).
start_xvfb "$work/xvfb.log"

if [ "${QUOBIX_PACKAGE_INSTALL:-}" = here ]; then
  t0=$(now)
  # A package of the same version left by an earlier run would count as
  # installed already.
  dpkg --purge quobix7-barcode >/dev/null 2>&1 || true
  installed_here=1
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "apt-get install $deb"; }
  bash "$here/start_installed.sh" / "$DISPLAY"
  apt-get purge -y -q quobix7-barcode >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get purge"; }
  installed_here=""
  echo "installed here, started and removed: $(seconds "$t0" "$(now)") s"
  exit 0
fi

sources=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] && grep -Eq '^[[:space:]]*(deb|Types:)' "$file" && sources+=("$file")
done
[ ${#sources[@]} -gt 0 ] || fail "no apt sources on this machine"

t0=$(now)
mmdebstrap --variant=apt --dpkgopt=force-unsafe-io "$suite" /dev/null "${sources[@]}" \
  --customize-hook="copy-in $deb /tmp" \
  --customize-hook="chroot \"\$1\" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends /tmp/$(basename "$deb")" \
  --customize-hook="bash $here/start_installed.sh \"\$1\" $DISPLAY" \
  >"$work/mmdebstrap.log" 2>&1 || { tail -40 "$work/mmdebstrap.log" >&2; fail "mmdebstrap (see above)"; }
grep -E '^I: success|start_installed' "$work/mmdebstrap.log" || true
echo "fresh root, install and start: $(seconds "$t0" "$(now)") s"
