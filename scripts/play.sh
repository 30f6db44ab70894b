#!/usr/bin/env bash
# Sets up, builds and starts the Velmarin standalone instrument.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" "$root/build"
cmake --build "$root/build" --target Velmarin_Standalone -j"$(nproc)"
exec "$root/build/Velmarin_artefacts/Release/Standalone/Velmarin" "$@"
