#!/usr/bin/env bash
# Installs what is missing, builds the program into build/ and makes the
# Debian package there: build/quobix7-barcode_1.2.0.0_<arch>.deb, to be
# installed with `sudo apt-get install ./build/quobix7-barcode_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

quobix_install_dependencies
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Only what the package holds; the tests are not needed for it.
cmake --build build --target quobix7-barcode quobix_package_docs
cd build
cpack -G DEB
