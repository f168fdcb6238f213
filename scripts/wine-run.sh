#!/usr/bin/env bash
# Runs one Windows program in the project's Wine prefix (the cross-compiling emulator of ctest).
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
exec "$LR_WINE" "$@"
