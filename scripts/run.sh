#!/usr/bin/env bash
# Installs what is needed, builds what playing needs (the game, its assets and the computer's runs)
# and the content tools the README names (kestro-pack, kestro-track), and runs the game. Extra arguments go to kestro (see kestro --help); relative paths in them are taken
# from the folder run.sh was called from. KESTRO_JOBS sets the parallel build jobs (default: all cores).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
(
  cd "$root"
  ./scripts/install-deps.sh
  cmake --preset default >/dev/null
  # kestro_assets holds the pictures, sounds, configuration and the computer's recorded runs;
  # the tests and benchmarks are test.sh's business.
  cmake --build --preset default -j "${KESTRO_JOBS:-$(nproc)}" --target kestro kestro_assets kestro-pack kestro-track
)
exec "$root/build/default/app/kestro" "$@"
