# Sourced by run.sh and test.sh: installs with apt-get whatever is missing.
# Quiet and quick when everything is there.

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
  clang libclang-rt-14-dev valgrind
  qt6-qpa-plugins qt6-translations-l10n
  dbus at-spi2-core python3 python3-pyatspi gir1.2-atspi-2.0
  dpkg-dev file lintian appstream desktop-file-utils mmdebstrap debian-archive-keyring
)

quobix_install_dependencies() {
  local missing=()
  local package
  for package in "${quobix_packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q || true
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

quobix_configure_and_build() {
  local build_dir=$1
  shift
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$build_dir"
}
