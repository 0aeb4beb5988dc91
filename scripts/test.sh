#!/usr/bin/env bash
# Installs what is needed, builds and runs the whole test suite: the optimised build, the
# AddressSanitizer/UndefinedBehaviorSanitizer build, the browser build played in headless
# Chromium (scripts/web.sh), then a short run of every fuzz target (scripts/fuzz.sh).
# Usage: scripts/test.sh [preset...]   (presets: default asan web fuzz)
# KESTRO_JOBS sets the parallel build and test jobs (default: all cores); KESTRO_FUZZ_SECONDS the
# seconds per fuzz target (default 10).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# Layout first: a file that is not formatted fails in seconds, before any build.
./scripts/format.sh --check

presets=("$@")
[[ ${#presets[@]} -eq 0 ]] && presets=(default asan web fuzz)
jobs=${KESTRO_JOBS:-$(nproc)}
for preset in "${presets[@]}"; do
  if [[ $preset == web ]]; then
    echo "== web: build and play in the browser"
    ./scripts/web.sh build -DKESTRO_WERROR=ON
    ./scripts/web.sh test
    continue
  fi
  if [[ $preset == fuzz ]]; then
    echo "== fuzz: every target for ${KESTRO_FUZZ_SECONDS:-10}s"
    KESTRO_JOBS=$jobs ./scripts/fuzz.sh "${KESTRO_FUZZ_SECONDS:-10}"
    continue
  fi
  echo "== $preset: configure and build"
  cmake --preset "$preset" -DKESTRO_WERROR=ON >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: test"
  ctest --preset "$preset" -j "$jobs"
done
