#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

quobix_install_dependencies
quobix_configure_and_build build

cd build
ctest --output-on-failure -j2
