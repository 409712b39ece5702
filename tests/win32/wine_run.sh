#!/usr/bin/env bash
# CMAKE_CROSSCOMPILING_EMULATOR of the Windows test build: runs one program
# under the tests' Wine, its exit status passed on.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine_env.sh"
quobix_wine_prefix
exec "$quobix_wine" "$@"
