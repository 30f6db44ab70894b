#!/usr/bin/env bash
# Sets up, builds everything and runs the whole test suite. Tests never touch the user's own
# settings folder; the engine tests need no display.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELMARIN_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh" "$build"
cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest -j"$(nproc)" --output-on-failure --timeout 600
