# Sourced by run.sh and test.sh: installs with apt-get whatever is missing.
# Quiet and quick when everything is there. Works on Debian 12 and 13: a
# package whose name carries a version that differs between releases is
# listed with @ in its place (libclang-rt-@-dev), and @ becomes the version
# this release offers (quobix_release_packages).
#
# The packages come in groups, by what needs them; quobix_install_dependencies
# installs all of them, or only the groups it is given (the Debian 13 root of
# test.sh takes build, tests, package and roots, and none of the desktops).

# The compilers and the libraries the program and its tests build on, and
# Qt's Wayland plugin, so that in a Wayland session the program runs as a
# native client and draws at the output's own scale.
quobix_group_build=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libgl-dev qt6-wayland
  libgtest-dev libgmock-dev libbenchmark-dev
  libzxing-dev zlib1g-dev
  libx11-dev libxcb1-dev libxcb-keysyms1-dev libxi-dev libxtst-dev libxkbcommon-x11-dev libx11-xcb-dev
)
# The tests that need no desktop: a virtual screen, its tools (xclip reads
# the clipboard), a headless Wayland compositor with XWayland, its
# screenshots and typing (sway, grim, wtype), both decoders, an SVG
# renderer of its own, the fonts, and the portal's frontend on a private bus.
quobix_group_tests=(
  xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick xclip
  sway xwayland grim wtype
  zbar-tools zxing-cpp-tools librsvg2-bin fonts-wqy-microhei
  qt6-qpa-plugins qt6-translations-l10n
  dbus dbus-daemon dbus-bin libglib2.0-bin python3 python3-dbus python3-gi
  xdg-desktop-portal
)
# The real desktops: window managers, KWin with the KDE portal, and the
# accessibility bus.
quobix_group_desktop=(
  openbox xfwm4 xfconf metacity
  kwin-wayland libkf5globalaccel-bin xdg-desktop-portal-kde qtwayland5
  plasma-wayland-protocols libwayland-dev
  at-spi2-core python3-pyatspi gir1.2-atspi-2.0
)
# The fuzzers and sanitizers (clang and its runtime) and the leak check.
quobix_group_checks=(
  clang libclang-rt-@-dev valgrind
)
# The Debian package: made, checked, and installed into a fresh root.
quobix_group_package=(
  dpkg-dev file lintian appstream desktop-file-utils
)
# Fresh Debian roots: the package's, and test.sh's Debian 13, which it
# starts making before anything else is installed.
quobix_group_roots=(
  mmdebstrap debian-archive-keyring
)
quobix_groups=(build tests desktop checks package roots)

# quobix_clang_version -> the major version of the release's clang (14 on
# Debian 12, 19 on Debian 13), from the installed clang or else from what
# apt knows about it; nothing when neither knows.
quobix_clang_version() {
  local pick='(^|[ ,])clang-[0-9]+' version
  version=$(dpkg-query -W -f='${Depends}\n' clang 2>/dev/null | grep -o -m1 -E "$pick" || true)
  [ -n "$version" ] || version=$(apt-cache depends clang 2>/dev/null | grep -o -m1 -E "$pick" || true)
  echo "${version##*-}"
}

# quobix_release_packages GROUP... -> the packages of these groups with the
# names of this release, one a line; returns 1 when a name cannot be told
# yet (apt's lists not fetched).
quobix_release_packages() {
  local group package version=""
  for group in "$@"; do
    local -n list="quobix_group_$group"
    for package in "${list[@]}"; do
      if [[ $package == *@* ]]; then
        [ -n "$version" ] || version=$(quobix_clang_version)
        [ -n "$version" ] || return 1
        package=${package/@/$version}
      fi
      echo "$package"
    done
    unset -n list
  done
}

# quobix_apt_options -> apt-get's options for an install. Under CI (CI set)
# dpkg does not sync each file it unpacks, as in Debian's container images:
# a CI machine lost in the middle of an install is made again, not mended.
quobix_apt_options() {
  [ -z "${CI:-}" ] || echo "-o Dpkg::Options::=--force-unsafe-io"
}

# quobix_install_dependencies [GROUP...]: installs what these groups (all
# when none is named) list and this system lacks.
quobix_install_dependencies() {
  local groups=("$@") missing=() packages=() group
  local package sudo="" count=0
  [ ${#groups[@]} -gt 0 ] || groups=("${quobix_groups[@]}")
  for group in "${groups[@]}"; do
    [[ " ${quobix_groups[*]} " == *" $group "* ]] || { echo "deps.sh: no group $group" >&2; return 1; }
    local -n list="quobix_group_$group"
    count=$((count + ${#list[@]}))
    unset -n list
  done
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  local updated=""
  mapfile -t packages < <(quobix_release_packages "${groups[@]}")
  if [ ${#packages[@]} -ne $count ]; then
    # A fresh machine may not have fetched apt's lists yet.
    $sudo apt-get update -q || true
    updated=1
    mapfile -t packages < <(quobix_release_packages "${groups[@]}")
    if [ ${#packages[@]} -ne $count ]; then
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
  $sudo apt-get install -y -q --no-install-recommends $(quobix_apt_options) "${missing[@]}"
}

# quobix_configure_and_build BUILD_DIR [TARGET...]: every target when none is
# named. Optimised, with debug information of lines only (-g1): stacks in
# valgrind's and gdb's reports still give file and line, and the tests
# compile in two thirds of the time that full information takes.
quobix_configure_and_build() {
  local build_dir=$1
  shift
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" >/dev/null
  if [ $# -gt 0 ]; then
    cmake --build "$build_dir" --target "$@"
  else
    cmake --build "$build_dir"
  fi
}
