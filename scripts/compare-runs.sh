#!/usr/bin/env bash
# Records a run on every regular track with the autopilot and with a pad player, once by the
# desktop build and once by the browser build's simulation under Node, and verifies each with both:
# a table of which build reproduces which runs.
#   scripts/compare-runs.sh [OUT_DIR]   (needs build/default and build/web, with kestro-runcheck)
set -uo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/compare-runs}
assets=build/default/assets
desktop=build/default/app/kestro-runcheck
node_sim="node build/web/kestro-runcheck.js"
mkdir -p "$out"
verdict() {  # BUILD FILE -> valid | the reason
  local line
  line=$($1 "$assets" verify "$2" 2>/dev/null | grep '{"valid"' | tail -1)
  python3 -c 'import json,sys; d=json.loads(sys.argv[1][sys.argv[1].index("{"):]); print("valid" if d["valid"] else d["reason"])' "$line" 2>/dev/null || echo "no answer"
}
printf "%-5s %-9s %-8s | %-40s | %-40s\n" track player recorder "desktop verifies" "browser verifies"
for location in 0 1 2; do
  for level in 0 1 2 3 4 5 6; do
    world=${location}_${level}
    for player in autopilot pads; do
      for recorder in desktop browser; do
        file=$out/$world-$player-$recorder.run
        sim=$desktop
        [[ $recorder == browser ]] && sim=$node_sim
        if ! $sim "$assets" record "$world" 1 "$player" "$file" >/dev/null 2>&1; then
          printf "%-5s %-9s %-8s | %-40s | %-40s\n" "$world" "$player" "$recorder" "(did not finish)" ""
          continue
        fi
        printf "%-5s %-9s %-8s | %-40.40s | %-40.40s\n" "$world" "$player" "$recorder" \
          "$(verdict "$desktop" "$file")" "$(verdict "$node_sim" "$file")"
      done
    done
  done
done
