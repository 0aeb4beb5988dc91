#!/usr/bin/env bash
# Installs what is needed, builds and runs the whole test suite: the optimised build,
# then the AddressSanitizer/UndefinedBehaviorSanitizer build. Usage: scripts/test.sh [preset...]
# KESTRO_JOBS sets the parallel build and test jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

presets=("$@")
[[ ${#presets[@]} -eq 0 ]] && presets=(default asan)
jobs=${KESTRO_JOBS:-$(nproc)}
for preset in "${presets[@]}"; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" -DKESTRO_WERROR=ON >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: test"
  ctest --preset "$preset" -j "$jobs"
done
