#!/usr/bin/env bash
# Installs what is needed, builds and runs the program (for now the headless engine demo).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
exec ./build/default/backends/headless/kestro-engine-demo "$@"
