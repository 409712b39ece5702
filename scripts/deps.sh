# Sourced by run.sh and test.sh: installs with apt-get whatever is missing.
# Quiet and quick when everything is there. Works on Debian 12 and 13: a
# package whose name carries a version that differs between releases is
# listed with @ in its place (libclang-rt-@-dev), and @ becomes the version
# this release offers (quobix_release_packages).

quobix_packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libzxing-dev
  libx11-dev libxcb1-dev libxcb-keysyms1-dev libxi-dev libxtst-dev
  xvfb xauth xdotool x11-utils imagemagick
  openbox xfwm4 xfconf metacity dbus-daemon dbus-bin x11-xserver-utils zbar-tools zxing-cpp-tools
  fonts-wqy-microhei
  xdg-desktop-portal dbus libglib2.0-bin python3-dbus python3-gi
  kwin-wayland libkf5globalaccel-bin xdg-desktop-portal-kde qtwayland5 qt6-wayland
  plasma-wayland-protocols libwayland-dev
  clang libclang-rt-@-dev valgrind
  qt6-qpa-plugins qt6-translations-l10n
  dbus at-spi2-core python3 python3-pyatspi gir1.2-atspi-2.0
  dpkg-dev file lintian appstream desktop-file-utils mmdebstrap debian-archive-keyring
)

# quobix_clang_version -> the major version of the release's clang (14 on
# Debian 12, 19 on Debian 13), from the installed clang or else from what
# apt knows about it; nothing when neither knows.
quobix_clang_version() {
  local pick='(^|[ ,])clang-[0-9]+' version
  version=$(dpkg-query -W -f='${Depends}\n' clang 2>/dev/null | grep -o -m1 -E "$pick" || true)
  [ -n "$version" ] || version=$(apt-cache depends clang 2>/dev/null | grep -o -m1 -E "$pick" || true)
  echo "${version##*-}"
}

# quobix_release_packages -> the package list with the names of this
# release, one a line; returns 1 when a name cannot be told yet (apt's
# lists not fetched).
quobix_release_packages() {
  local package version=""
  for package in "${quobix_packages[@]}"; do
    if [[ $package == libclang-rt-@-dev ]]; then
      [ -n "$version" ] || version=$(quobix_clang_version)
      [ -n "$version" ] || return 1
      package=${package/@/$version}
    fi
    echo "$package"
  done
}

quobix_install_dependencies() {
  local missing=() packages=()
  local package sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  local updated=""
  mapfile -t packages < <(quobix_release_packages)
  if [ ${#packages[@]} -ne ${#quobix_packages[@]} ]; then
    # A fresh machine may not have fetched apt's lists yet.
    $sudo apt-get update -q || true
    updated=1
    mapfile -t packages < <(quobix_release_packages)
    if [ ${#packages[@]} -ne ${#quobix_packages[@]} ]; then
      echo "deps.sh: apt knows no package clang on this system" >&2
      return 1
    fi
  fi
  # One dpkg-query for all: quick also on a slow machine.
  local -A installed=()
  while IFS= read -r package; do
    installed[$package]=1
  done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
           awk '$NF == "installed" && $(NF-1) == "ok" { print $1 }')
  for package in "${packages[@]}"; do
    [ -n "${installed[$package]:-}" ] || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  [ -n "$updated" ] || $sudo apt-get update -q || true
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

quobix_configure_and_build() {
  local build_dir=$1
  shift
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$build_dir"
}
