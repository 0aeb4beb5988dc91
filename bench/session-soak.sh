#!/bin/sh
# A soak of one long session: 1000 races in one process, played by the automatic player, with the
# resident memory and the scene's node count at the start, after 500 races and at the end.
#   bench/session-soak.sh [BUILD_DIR] [RACES] [SEED]
set -eu
build=${1:-build/default}
races=${2:-1000}
seed=${3:-1}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
echo "session soak: $races races, seed $seed (a line per race follows)"
status=0
"$build/app/kestro" --headless --session "$races" --seed "$seed" 2>/dev/null | grep -v '^{' | tee "$log" || status=$?
echo
echo "summary:"
grep -E '^memory after (0|500|1000|'"$races"') races' "$log" || true
grep -E '^session:' "$log" || true
exit "$status"
