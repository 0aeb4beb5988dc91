#!/usr/bin/env bash
# Draws the pictures of the track author's guide (docs/tracks.md) from its example tracks, with
# the build's kestro-track and asset folder, so every picture shows what the game builds.
# Usage: scripts/track-guide.sh [BUILD_DIR]   (default build/default; builds kestro-track first)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
cmake --build "$build" --target kestro-track kestro_assets >/dev/null
examples=docs/tracks/examples
count=$(ls "$examples"/*.txt | wc -l)
n=0
for track in "$examples"/*.txt; do
  n=$((n + 1))
  name=$(basename "$track" .txt)
  echo "track-guide: [$n/$count] $name"
  # A track with mistakes still draws: its findings are what the picture is for.
  "$build/tools/kestro-track/kestro-track" render "$track" --out "docs/tracks/$name.png" --width 900 \
    --assets "$build/assets" >/dev/null
done
echo "track-guide: $count pictures in docs/tracks/"
