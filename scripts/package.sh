#!/usr/bin/env bash
# Installs what is missing, builds the program into build/ and makes the
# Debian package there, named after the release it is built on:
# build/quobix7-barcode_1.2.0.0~deb12_<arch>.deb on Debian 12,
# build/quobix7-barcode_1.2.0.0~deb13_<arch>.deb on Debian 13, to be
# installed with `sudo apt-get install ./build/quobix7-barcode_*.deb` on
# that release.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

quobix_install_dependencies
# Only what the package holds; the tests are not needed for it.
quobix_configure_and_build build quobix7-barcode quobix_package_docs
cd build
cpack -G DEB
