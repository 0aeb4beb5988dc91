#!/usr/bin/env bash
# Installs what is needed, builds the game and runs it. Extra arguments go to kestro (see kestro --help).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "${KESTRO_JOBS:-$(nproc)}"
exec ./build/default/app/kestro "$@"
