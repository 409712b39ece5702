# Sourced by windows.sh and windows_test.sh: installs with apt-get what the
# Windows builds and their Wine tests need, and makes the zh_CN.UTF-8 locale
# (Wine's ANSI code page is then 936). Never wine32: this machine runs no
# 32-bit programs, and with wine32 installed the wine command picks the
# 32-bit loader and fails for 64-bit programs too. clang reads the 32-bit
# program's sources for casts across calling conventions; fonts-wine gives
# Wine's own dialogs and frames their glyphs.
source "$(dirname "${BASH_SOURCE[0]}")/deps.sh"

quobix_windows_packages=(
  cmake ninja-build
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
  clang
  libz-mingw-w64-dev
  googletest
  wine wine64 fonts-wine nsis zip locales
  xvfb xauth zbar-tools zxing-cpp-tools librsvg2-bin imagemagick fonts-wqy-microhei
)

quobix_install_windows_dependencies() {
  local missing=() package
  for package in "${quobix_windows_packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q || true
    $sudo apt-get install -y -q --no-install-recommends $(quobix_apt_options) "${missing[@]}"
  fi
  if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
    echo "Generating the zh_CN.UTF-8 locale"
    $sudo sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen >/dev/null
  fi
}
